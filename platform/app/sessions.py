"""Sessions: a random bearer token handed out once; the database keeps its hash.

A session ends when it is signed out, when it has gone unused for the idle
limit of its surface, and when it reaches its lifetime, however busy."""
from __future__ import annotations

import sqlite3
from dataclasses import dataclass

from fastapi import Depends, HTTPException, Request

from app import clock, db, roles
from app.auth_settings import AuthSettings, auth_settings
from app.secrets_hash import new_token, token_hash


@dataclass(frozen=True)
class SessionInfo:
    id: str
    account_id: int
    username: str
    person: str
    workspace_id: int | None
    confirmed_at: float | None
    # What the session still owes before it opens everything: "second_factor",
    # "password", "enrolment", or None.
    owes: str | None = None


@dataclass(frozen=True)
class Device:
    """Where a session was started from, as the request told it."""
    user_agent: str | None = None
    address: str | None = None


def device_of(request: Request) -> Device:
    agent = request.headers.get("user-agent")
    return Device(agent[:500] if agent else None, request.client.host if request.client else None)


def start(
    conn: sqlite3.Connection, account_id: int, workspace_id: int | None, surface: str, device: Device = Device(),
    *, owes_second_factor: bool = False, expires_at: float | None = None,
) -> str:
    token = new_token()
    now = clock.seconds()
    conn.execute(
        "INSERT INTO sessions (id, token_hash, account_id, workspace_id, surface, created_at, last_seen_at,"
        " owes_second_factor, user_agent, address, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        (new_token(12), token_hash(token), account_id, workspace_id, surface, now, now, int(owes_second_factor),
         device.user_agent, device.address, expires_at),
    )
    return token


# What a session that still owes something may reach, besides signing out.
OWING_SECOND_FACTOR = frozenset({"/api/auth/mfa"})
OWING_PASSWORD_OR_ENROLMENT = frozenset({
    "/api/auth/me", "/api/auth/password", "/api/auth/mfa/enrol", "/api/auth/mfa/enrol/confirm",
    "/api/auth/passkey/add/options", "/api/auth/passkey/add",
})
ALWAYS = frozenset({"/api/auth/sign-out"})


# Every request of a session would otherwise write; once a minute is exact
# enough for the idle limit and for "last seen".
SEEN_EVERY_SECONDS = 60


def bearer(request: Request) -> str | None:
    """The token the request presents, live or not."""
    header = request.headers.get("authorization", "")
    scheme, _, token = header.partition(" ")
    return token.strip() if scheme.lower() == "bearer" and token.strip() else None


def lookup(conn: sqlite3.Connection, token: str, settings: AuthSettings) -> SessionInfo | None:
    row = conn.execute(
        "SELECT s.id, s.account_id, a.username, a.person, s.workspace_id, s.confirmed_at, s.surface, s.created_at,"
        " s.last_seen_at, s.expires_at, s.owes_second_factor, a.disabled, a.must_change_password, a.mfa_required,"
        " a.mfa_enrolled_at, m.role FROM sessions s JOIN accounts a ON a.id = s.account_id"
        " LEFT JOIN memberships m ON m.account_id = s.account_id AND m.workspace_id = s.workspace_id"
        " WHERE s.token_hash = ? AND s.ended_at IS NULL",
        (token_hash(token),),
    ).fetchone()
    if row is None:
        return None
    now = clock.seconds()
    if row["disabled"] or not live(row, settings, now):
        end(conn, row["id"])
        return None
    if now - row["last_seen_at"] >= SEEN_EVERY_SECONDS:
        conn.execute("UPDATE sessions SET last_seen_at = ? WHERE id = ?", (now, row["id"]))
    return SessionInfo(
        row["id"], row["account_id"], row["username"], row["person"], row["workspace_id"], row["confirmed_at"], _owes(row)
    )


def _owes(row: sqlite3.Row) -> str | None:
    if row["owes_second_factor"]:
        return "second_factor"
    if row["must_change_password"]:
        return "password"
    if row["mfa_enrolled_at"] is None and roles.needs_second_factor(row["role"], bool(row["mfa_required"])):
        return "enrolment"
    return None


def live(row: sqlite3.Row, settings: AuthSettings, now: float) -> bool:
    """Whether a session not signed out is within its idle limit and its lifetime;
    an AI connection lasts until its own end."""
    if row["expires_at"] is not None:
        return now <= row["expires_at"]
    idle = now - row["last_seen_at"] > settings.idle_seconds(row["surface"])
    return not idle and now - row["created_at"] <= settings.lifetime_days * 86400


def current_session(request: Request) -> SessionInfo | None:
    """The session named by the request's bearer token, if it is a live one."""
    token = bearer(request)
    if token is None:
        return None
    with db.connect() as conn:
        session = lookup(conn, token, auth_settings(request))
    if session is not None and session.owes is not None:
        _refuse_half(session.owes, request.url.path)
    return session


def _refuse_half(owes: str, path: str) -> None:
    """A session that still owes a code, a password or an authenticator opens only
    the routes that settle it."""
    allowed = OWING_SECOND_FACTOR if owes == "second_factor" else OWING_PASSWORD_OR_ENROLMENT
    if path in allowed or path in ALWAYS:
        return
    message = {
        "second_factor": "Enter the code from your authenticator app first.",
        "password": "Choose your own password first.",
        "enrolment": "Set up your authenticator app first.",
    }[owes]
    raise HTTPException(403, {"message": message, "code": f"owes_{owes}"})


def require_session(request: Request) -> SessionInfo:
    session = current_session(request)
    if session is None:
        raise not_signed_in(request)
    return session


def not_signed_in(request: Request) -> HTTPException:
    ended = bearer(request) is not None
    return HTTPException(401, "Your session has ended. Sign in again." if ended else "Sign in first.")


def confirm(conn: sqlite3.Connection, session_id: str) -> None:
    conn.execute("UPDATE sessions SET confirmed_at = ? WHERE id = ?", (clock.seconds(), session_id))


def end(conn: sqlite3.Connection, session_id: str) -> None:
    conn.execute("UPDATE sessions SET ended_at = ? WHERE id = ? AND ended_at IS NULL", (clock.seconds(), session_id))


def end_others(conn: sqlite3.Connection, account_id: int, keep: str | None = None) -> int:
    """Ends every open session of the account but `keep`; answers how many ended."""
    cur = conn.execute(
        "UPDATE sessions SET ended_at = ? WHERE account_id = ? AND ended_at IS NULL AND id IS NOT ?",
        (clock.seconds(), account_id, keep),
    )
    return cur.rowcount


def require_recent_confirmation(
    session: SessionInfo = Depends(require_session), settings: AuthSettings = Depends(auth_settings)
) -> SessionInfo:
    """For weighty changes: the person confirmed it is them within the last minutes.
    A session still settling its password or authenticator has just proved it."""
    if session.owes is not None:
        return session
    if session.confirmed_at is None or clock.seconds() - session.confirmed_at > settings.step_up_seconds:
        raise HTTPException(
            403, {"message": "This change matters: confirm it is you first.", "code": "step_up_required"}
        )
    return session
