"""Accounts: passwords and recovery codes are kept only as vostrelane_native hashes.

A password hash costs a second of work and over a hundred megabytes: it is made
before any write transaction begins (so nobody waits on it), and only as many
at once as there are cores (so a crowd of sign-ins cannot exhaust memory)."""
from __future__ import annotations

import functools
import os
import sqlite3
import threading
from dataclasses import dataclass

import vostrelane_native as native

from app import names

_HASHING = threading.BoundedSemaphore(max(2, os.cpu_count() or 2))
MIN_PASSWORD = 15


@dataclass(frozen=True)
class Account:
    id: int
    username: str
    person: str


def password_problem(password: str) -> str | None:
    """Why a new password will not do, for people; None when it will."""
    if len(password) < MIN_PASSWORD:
        return f"A password needs {MIN_PASSWORD} characters or more."
    return None


def hash_password(password: str) -> str:
    with _HASHING:
        return native.auth_hash_password(password)


def _verify(password: str, stored: str) -> bool:
    with _HASHING:
        return native.auth_verify_password(password, stored)


def create(conn: sqlite3.Connection, username: str, person: str, password_hash: str) -> Account:
    """A new account under a normalised email and name (see `names`), with a hash from `hash_password`."""
    cur = conn.execute(
        "INSERT INTO accounts (username, username_key, person, password_hash) VALUES (?, ?, ?, ?)",
        (username, names.email_key(username), person, password_hash),
    )
    assert cur.lastrowid is not None  # an INSERT into a rowid table always sets it
    return Account(cur.lastrowid, username, person)


def exists(conn: sqlite3.Connection, username: str) -> bool:
    return conn.execute("SELECT 1 FROM accounts WHERE username_key = ?", (names.email_key(username),)).fetchone() is not None


def check_password(conn: sqlite3.Connection, username: str, password: str) -> Account | None:
    """The account when the password matches; moves an old hash to today's parameters."""
    row = conn.execute(
        "SELECT id, username, person, password_hash FROM accounts WHERE username_key = ?", (names.email_key(username),)
    ).fetchone()
    if row is None:
        # Spend the same effort as a real check, so timing does not tell
        # which usernames exist.
        _verify(password, unusable_hash())
        return None
    if not _verify(password, row["password_hash"]):
        return None
    if native.auth_needs_rehash(row["password_hash"]):
        set_password(conn, row["id"], password)
    return Account(row["id"], row["username"], row["person"])


def set_password(conn: sqlite3.Connection, account_id: int, password: str) -> None:
    stored = hash_password(password)
    conn.execute("UPDATE accounts SET password_hash = ? WHERE id = ?", (stored, account_id))


def issue_recovery_codes(conn: sqlite3.Connection, account_id: int, n: int = 10) -> list[str]:
    """New codes replace the old ones; only their hashes are kept."""
    codes = native.recovery_codes(n)
    conn.execute("DELETE FROM recovery_codes WHERE account_id = ?", (account_id,))
    conn.executemany(
        "INSERT INTO recovery_codes (account_id, code_hash) VALUES (?, ?)",
        [(account_id, native.recovery_hash(code)) for code in codes],
    )
    return codes


def use_recovery_code(conn: sqlite3.Connection, account_id: int, code: str) -> bool:
    """Spends one unused code; each works once."""
    rows = conn.execute(
        "SELECT id, code_hash FROM recovery_codes WHERE account_id = ? AND used_at IS NULL ORDER BY id", (account_id,)
    ).fetchall()
    index = native.recovery_match(code, [row["code_hash"] for row in rows])
    if index is None:
        return False
    spent = conn.execute(
        "UPDATE recovery_codes SET used_at = datetime('now') WHERE id = ? AND used_at IS NULL", (rows[index]["id"],)
    )
    return spent.rowcount == 1


@functools.cache
def unusable_hash() -> str:
    """A valid hash of a random password that nobody ever learns, made once: checks
    of unknown names spend the effort of a real one against it, and accounts
    without a password keep it."""
    return hash_password(native.recovery_codes(1)[0])
