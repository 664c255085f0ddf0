"""The demo organisation's people, laid when its first account sets the server up:
accounts in every state an administrator meets, invitations, sessions on several
devices (one of them an AI) and a security record to read."""
from __future__ import annotations

import secrets
import sqlite3
from pathlib import Path

import vostrelane_native as native

from app import accounts, attempt_limit, audit, clock, names, second_factor, workspaces
from app.secrets_hash import new_token, token_hash

DOMAIN = "blue-isp.example"
DAY = 86400

# (username, person, role, mark)
PEOPLE = [
    ("nomvula", "Nomvula Khumalo", "admin", "authenticator_on"),
    ("pieter", "Pieter van Wyk", "admin", "authenticator_needed"),
    ("bongani", "Bongani Sithole", "noc_engineer", "locked"),
    ("ayanda", "Ayanda Zulu", "customer_care", "temporary_password"),
    ("lerato", "Lerato Molefe", "viewer", "disabled"),
    ("johan", "Johan Botha", "noc_engineer", None),
]

# (email, person, role, days ago it was sent, code or None for a random one)
INVITES = [
    ("thabo@" + DOMAIN, "Thabo Nkosi", "noc_engineer", 1, None),
    ("megan@" + DOMAIN, "Megan Pillay", "customer_care", 2, None),
    ("late@" + DOMAIN, "Kagiso Mahlangu", "viewer", 15, "LATE-JOIN-0008"),
]
INVITE_DAYS = 7

# An administrator's devices, as their browsers named themselves, and their AI.
DEVICE_OWNER = "nomvula"
DEVICES = [
    ("web", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0 Safari/537.36",
     "10.20.0.14", 3 * DAY, 600),
    ("web", "Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0", "10.20.4.31", 2 * DAY, 7200),
    ("desktop", "Mozilla/5.0 (Windows NT 10.0) AppleWebKit/605.1.15 Vostrelane/0.1.2", "127.0.0.1", DAY, 1800),
]


def invite_code_hash(code: str) -> str:
    return token_hash("invite:" + code.strip().upper())


def _account(conn: sqlite3.Connection, workspace_id: int, username: str, person: str, role: str) -> int:
    account = accounts.create(conn, username, person, accounts.unusable_hash())
    workspaces.join(conn, account.id, workspace_id, role)
    return account.id


def _mark(conn: sqlite3.Connection, data_dir: Path, account_id: int, username: str, mark: str | None) -> None:
    if mark == "authenticator_on":
        sealed = second_factor.seal(data_dir, account_id, native.totp_new_secret())
        conn.execute("UPDATE accounts SET mfa_secret = ?, mfa_enrolled_at = ? WHERE id = ?",
                     (sealed, clock.seconds() - 40 * DAY, account_id))
        accounts.issue_recovery_codes(conn, account_id)
        conn.execute(
            "UPDATE recovery_codes SET used_at = datetime('now') WHERE id IN"
            " (SELECT id FROM recovery_codes WHERE account_id = ? ORDER BY id LIMIT 8)", (account_id,)
        )
    elif mark == "locked":
        attempt_limit.record(conn, [attempt_limit.account(username)] * attempt_limit.account(username).most)
    elif mark == "temporary_password":
        conn.execute("UPDATE accounts SET must_change_password = 1 WHERE id = ?", (account_id,))
    elif mark == "disabled":
        conn.execute("UPDATE accounts SET disabled = 1 WHERE id = ?", (account_id,))


def lay(conn: sqlite3.Connection, workspace_id: int, owner_id: int, data_dir: Path) -> None:
    owner = conn.execute("SELECT username, person FROM accounts WHERE id = ?", (owner_id,)).fetchone()
    by = f"human:{owner['person']}"
    now = clock.seconds()
    made: dict[str, int] = {}
    for user, person, role, mark in PEOPLE:
        username = f"{user}@{DOMAIN}"
        if conn.execute("SELECT 1 FROM accounts WHERE username_key = ?", (names.email_key(username),)).fetchone():
            continue
        account_id = made[user] = _account(conn, workspace_id, username, person, role)
        _mark(conn, data_dir, account_id, username, mark)
        audit.record(conn, "account_created", actor=by, workspace_id=workspace_id, username=username, why="Joined the NOC")
    for email, person, role, days, code in INVITES:
        sent = now - days * DAY
        conn.execute(
            "INSERT INTO invites (id, workspace_id, email, person, role, code_hash, invited_by, created_at, expires_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (new_token(9), workspace_id, email, person, role, invite_code_hash(code or secrets.token_hex(8)),
             owner["person"], sent, sent + INVITE_DAYS * DAY),
        )
    holder = made.get(DEVICE_OWNER)
    if holder is not None:
        _devices(conn, holder, workspace_id, now)
    _record(conn, workspace_id, owner["username"], by)


def _devices(conn: sqlite3.Connection, holder: int, workspace_id: int, now: float) -> None:
    for surface, agent, address, age, idle in DEVICES:
        conn.execute(
            "INSERT INTO sessions (id, token_hash, account_id, workspace_id, surface, created_at, last_seen_at, user_agent,"
            " address) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (new_token(12), token_hash(new_token()), holder, workspace_id, surface, now - age, now - idle, agent, address),
        )
    conn.execute(
        "INSERT INTO sessions (id, token_hash, account_id, workspace_id, surface, created_at, last_seen_at, user_agent,"
        " expires_at) VALUES (?, ?, ?, ?, 'mcp', ?, ?, 'AI: Claude', ?)",
        (new_token(12), token_hash(new_token()), holder, workspace_id, now - 5 * DAY, now - 3600, now + 85 * DAY),
    )


def _record(conn: sqlite3.Connection, workspace_id: int, owner_username: str, by: str) -> None:
    for kind, username, why, address in [
        ("sign_in_refused", f"bongani@{DOMAIN}", None, "10.20.7.9"),
        ("mfa_enrolled", f"nomvula@{DOMAIN}", None, "10.20.0.22"),
        ("account_disabled", f"lerato@{DOMAIN}", "Left the company", None),
        ("signed_in", owner_username, None, "10.20.0.14"),
    ]:
        audit.record(conn, kind, actor=by if kind == "account_disabled" else f"human:{username}",
                     workspace_id=workspace_id, username=username, why=why, address=address)
