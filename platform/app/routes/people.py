"""Administrators' view of people: accounts and their states, roles, invitations
and the security record. Every change is weighty and recorded with a reason."""
from __future__ import annotations

import secrets
import sqlite3
from urllib.parse import quote

from fastapi import APIRouter, Depends, Request
from pydantic import BaseModel, Field

from app import accounts, attempt_limit, audit, clock, db, mail, names, roles, second_factor, sessions, workspaces
from app.abilities import require
from app.auth_settings import AuthSettings, auth_settings
from app.routes.auth import actor, address, refuse
from app.seed.people import INVITE_DAYS, invite_code_hash
from app.sessions import SessionInfo, require_recent_confirmation, require_session

router = APIRouter()
admin = [Depends(require("change_policy"))]

ACTIONS = {"reset-password", "disable", "enable", "unlock", "reset-mfa"}
# Acts an administrator may not do to their own account: they would lock themselves out.
NOT_ON_ONESELF = {"disable", "reset-mfa"}
CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"


class Why(BaseModel):
    why: str = Field(max_length=300)


class NewAccount(Why):
    username: str
    person: str
    role: str


class Invitation(Why):
    email: str
    person: str
    role: str


class Roles(Why):
    people: dict[str, str]


def _why(text: str) -> str:
    why = text.strip()
    if len(why) < 3:
        raise refuse(422, "Say why in 3 characters or more.")
    return why


def _role(role: str) -> str:
    if role not in roles.LABELS:
        raise refuse(422, f"There is no role “{role[:40]}”.")
    return role


def _identity(email: str, person: str) -> tuple[str, str]:
    try:
        return names.email(email), names.person(person)
    except names.Refused as exc:
        raise refuse(422, str(exc)) from exc


def temporary_password() -> str:
    return "-".join("".join(secrets.choice(CODE_ALPHABET) for _ in range(5)) for _ in range(4)).lower()


def invite_code() -> str:
    return "-".join("".join(secrets.choice(CODE_ALPHABET) for _ in range(4)) for _ in range(3))


def _record(conn, kind: str, session: SessionInfo, request: Request, **extra) -> None:
    audit.record(conn, kind, actor=actor(session), workspace_id=session.workspace_id, address=address(request), **extra)


def _member(conn: sqlite3.Connection, session: SessionInfo, username: str) -> sqlite3.Row:
    row = conn.execute(
        "SELECT a.id, a.username, a.person FROM accounts a JOIN memberships m ON m.account_id = a.id"
        " WHERE a.username_key = ? AND m.workspace_id = ?", (names.email_key(username), session.workspace_id),
    ).fetchone()
    if row is None:
        raise refuse(404, "Nobody here signs in with that name.")
    return row


@router.get("/auth/accounts", dependencies=admin)
def everyone(session: SessionInfo = Depends(require_session), settings: AuthSettings = Depends(auth_settings)) -> list[dict]:
    now = clock.seconds()
    with db.connect() as conn:
        rows = conn.execute(
            "SELECT a.id, a.username, a.person, a.disabled, a.must_change_password, a.mfa_enrolled_at, a.mfa_required,"
            " m.role, (SELECT count(*) FROM recovery_codes r WHERE r.account_id = a.id AND r.used_at IS NULL) AS codes"
            " FROM accounts a JOIN memberships m ON m.account_id = a.id WHERE m.workspace_id = ? ORDER BY a.person",
            (session.workspace_id,),
        ).fetchall()
        open_sessions = conn.execute(
            "SELECT s.account_id, s.surface, s.created_at, s.last_seen_at, s.expires_at FROM sessions s"
            " JOIN memberships m ON m.account_id = s.account_id AND m.workspace_id = ? WHERE s.ended_at IS NULL"
            " AND s.surface != 'mcp'", (session.workspace_id,),
        ).fetchall()
        locked = {r["id"] for r in rows if attempt_limit.used_up(conn, attempt_limit.account(r["username"]))
                  or attempt_limit.used_up(conn, attempt_limit.second_factor(r["username"]))}
    counts: dict[int, int] = {}
    for s in open_sessions:
        if sessions.live(s, settings, now):
            counts[s["account_id"]] = counts.get(s["account_id"], 0) + 1
    return [
        {"username": r["username"], "person": r["person"], "role": r["role"], "disabled": bool(r["disabled"]),
         "locked": r["id"] in locked, "must_change_password": bool(r["must_change_password"]),
         "mfa": r["mfa_enrolled_at"] is not None, "mfa_required": roles.needs_second_factor(r["role"], bool(r["mfa_required"])),
         "recovery_codes_left": r["codes"] if r["mfa_enrolled_at"] is not None else 0, "sessions": counts.get(r["id"], 0)}
        for r in rows
    ]


@router.post("/auth/accounts", status_code=201, dependencies=admin)
def add_account(body: NewAccount, request: Request, session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    why, role = _why(body.why), _role(body.role)
    username, person = _identity(body.username, body.person)
    password = temporary_password()
    stored = accounts.hash_password(password)  # before the write lock
    with db.connect() as conn:
        conn.execute("BEGIN IMMEDIATE")
        if accounts.exists(conn, username):
            conn.execute("ROLLBACK")
            raise refuse(409, "An account with this email already exists.")
        account = accounts.create(conn, username, person, stored)
        conn.execute("UPDATE accounts SET must_change_password = 1 WHERE id = ?", (account.id,))
        workspaces.join(conn, account.id, session.workspace_id, role)
        _record(conn, "account_created", session, request, username=username, why=why)
        conn.execute("COMMIT")
    return {"username": username, "temporary_password": password}


@router.post("/auth/accounts/{username}/{action}", dependencies=admin)
def act_on_account(username: str, action: str, body: Why, request: Request,
                   session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    if action not in ACTIONS:
        raise refuse(404, "No such action on an account.")
    why = _why(body.why)
    password = temporary_password() if action == "reset-password" else None
    stored = accounts.hash_password(password) if password else None
    with db.connect() as conn:
        conn.execute("BEGIN IMMEDIATE")
        target = _member(conn, session, username)
        if target["id"] == session.account_id and action in NOT_ON_ONESELF:
            conn.execute("ROLLBACK")
            raise refuse(403, "You cannot do that to your own account.")
        answer: dict = {"username": target["username"], "action": action}
        if action == "reset-password":
            conn.execute("UPDATE accounts SET password_hash = ?, has_password = 1, must_change_password = 1 WHERE id = ?",
                         (stored, target["id"]))
            answer["other_sessions_ended"] = sessions.end_others(conn, target["id"], keep=session.id)
            answer["temporary_password"] = password
            kind = "account_password_reset"
        elif action == "disable":
            conn.execute("UPDATE accounts SET disabled = 1 WHERE id = ?", (target["id"],))
            answer["other_sessions_ended"] = sessions.end_others(conn, target["id"])
            kind = "account_disabled"
        elif action == "enable":
            conn.execute("UPDATE accounts SET disabled = 0 WHERE id = ?", (target["id"],))
            kind = "account_enabled"
        elif action == "unlock":
            attempt_limit.forget(conn, attempt_limit.account(target["username"]))
            attempt_limit.forget(conn, attempt_limit.second_factor(target["username"]))
            kind = "account_unlocked"
        else:
            second_factor.remove(conn, target["id"])
            answer["other_sessions_ended"] = sessions.end_others(conn, target["id"])
            kind = "mfa_reset"
        _record(conn, kind, session, request, username=target["username"], why=why)
        conn.execute("COMMIT")
    return answer


@router.post("/org/people", dependencies=admin)
def change_roles(body: Roles, request: Request, session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    why = _why(body.why)
    changed = {}
    with db.connect() as conn:
        conn.execute("BEGIN IMMEDIATE")
        for person, role in body.people.items():
            _role(role)
            row = conn.execute(
                "SELECT a.id, a.username FROM accounts a JOIN memberships m ON m.account_id = a.id"
                " WHERE (a.person = ? OR a.username_key = ?) AND m.workspace_id = ?",
                (person, names.email_key(person), session.workspace_id),
            ).fetchone()
            if row is None:
                conn.execute("ROLLBACK")
                raise refuse(404, f"Nobody here is called “{person[:80]}”.")
            if row["id"] == session.account_id:
                conn.execute("ROLLBACK")
                raise refuse(403, "You cannot change your own role.")
            workspaces.join(conn, row["id"], session.workspace_id, role)
            _record(conn, "role_changed", session, request, username=row["username"], why=f"{roles.label(role)}: {why}")
            changed[person] = role
        conn.execute("COMMIT")
    return {"people": changed}


@router.get("/org/policy")
def policy(_: SessionInfo = Depends(require_session)) -> dict:
    return {"roles": roles.described(), "mfa_required_roles": sorted(roles.MFA_REQUIRED)}


@router.get("/auth/invites", dependencies=admin)
def invites(session: SessionInfo = Depends(require_session)) -> list[dict]:
    with db.connect() as conn:
        rows = conn.execute(
            "SELECT id, person, email, role, invited_by, state FROM invites WHERE workspace_id = ? AND state = 'waiting'"
            " AND expires_at > ? ORDER BY created_at DESC", (session.workspace_id, clock.seconds()),
        ).fetchall()
    return [dict(r) for r in rows]


@router.post("/auth/invites", status_code=201, dependencies=admin)
def invite(body: Invitation, request: Request, session: SessionInfo = Depends(require_recent_confirmation),
           settings: AuthSettings = Depends(auth_settings)) -> dict:
    why, role = _why(body.why), _role(body.role)
    email, person = _identity(body.email, body.person)
    code = invite_code()
    with db.connect() as conn:
        conn.execute("BEGIN IMMEDIATE")
        if accounts.exists(conn, email):
            conn.execute("ROLLBACK")
            raise refuse(409, "An account with this email already exists.")
        # A new invitation to the same address replaces the old one.
        conn.execute("UPDATE invites SET state = 'replaced' WHERE workspace_id = ? AND email = ? AND state = 'waiting'",
                     (session.workspace_id, email))
        invite_id = secrets.token_urlsafe(9)
        now = clock.seconds()
        conn.execute(
            "INSERT INTO invites (id, workspace_id, email, person, role, code_hash, invited_by, created_at, expires_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (invite_id, session.workspace_id, email, person, role, invite_code_hash(code), session.person, now,
             now + INVITE_DAYS * 86400),
        )
        (organisation,) = conn.execute("SELECT name FROM workspaces WHERE id = ?", (session.workspace_id,)).fetchone()
        _record(conn, "invitation_sent", session, request, username=email, why=why)
        conn.execute("COMMIT")
    link = f"{_page_origin(request)}/#/join/{quote(organisation, safe='')}/{code}"
    answer = {"id": invite_id, "email": email, "mailed": False, "organisation": organisation}
    if settings.mail_outbox is not None:
        try:
            mail.send(settings.mail_outbox, email, f"{session.person} invites you to Vostrelane",
                      f"{session.person} invites you to {organisation} on Vostrelane as {roles.label(role)}.\n\n"
                      f"Open this link to join: {link}\n\nOr type the organisation {organisation} and the code {code}.\n"
                      f"It works once, for {INVITE_DAYS} days.\n")
            answer["mailed"] = True
            return answer
        except OSError as exc:
            answer["mail_problem"] = exc.strerror or "the outbox could not be written"
    return {**answer, "link": link, "code": code}


def _page_origin(request: Request) -> str:
    origins = request.app.state.settings.page_origins
    return origins[0] if origins else str(request.base_url).rstrip("/")


@router.post("/auth/invites/{invite_id}/withdraw", dependencies=admin)
def withdraw(invite_id: str, request: Request, session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    with db.connect() as conn:
        row = conn.execute(
            "UPDATE invites SET state = 'withdrawn' WHERE id = ? AND workspace_id = ? AND state = 'waiting' RETURNING email",
            (invite_id, session.workspace_id),
        ).fetchone()
        if row is None:
            raise refuse(404, "No such invitation is waiting.")
        _record(conn, "invitation_withdrawn", session, request, username=row["email"])
    return {"withdrawn": invite_id}


@router.get("/auth/audit", dependencies=admin)
def security_record(session: SessionInfo = Depends(require_session)) -> list[dict]:
    with db.connect() as conn:
        return audit.newest(conn, session.workspace_id)
