"""Sessions: a random bearer token handed out once; the database keeps its hash.

A session ends when it is signed out, when it has gone unused for the idle
limit of its surface, and when it reaches its lifetime, however busy."""
from __future__ import annotations

import sqlite3
from dataclasses import dataclass

from fastapi import Depends, HTTPException, Request

from app import clock, db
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


def start(conn: sqlite3.Connection, account_id: int, workspace_id: int | None, surface: str) -> str:
    token = new_token()
    now = clock.seconds()
    conn.execute(
        "INSERT INTO sessions (id, token_hash, account_id, workspace_id, surface, created_at, last_seen_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)",
        (new_token(12), token_hash(token), account_id, workspace_id, surface, now, now),
    )
    return token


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
        " s.last_seen_at FROM sessions s JOIN accounts a ON a.id = s.account_id"
        " WHERE s.token_hash = ? AND s.ended_at IS NULL",
        (token_hash(token),),
    ).fetchone()
    if row is None:
        return None
    now = clock.seconds()
    if not live(row, settings, now):
        end(conn, row["id"])
        return None
    if now - row["last_seen_at"] >= SEEN_EVERY_SECONDS:
        conn.execute("UPDATE sessions SET last_seen_at = ? WHERE id = ?", (now, row["id"]))
    return SessionInfo(row["id"], row["account_id"], row["username"], row["person"], row["workspace_id"], row["confirmed_at"])


def live(row: sqlite3.Row, settings: AuthSettings, now: float) -> bool:
    """Whether a session not signed out is within its idle limit and its lifetime."""
    idle = now - row["last_seen_at"] > settings.idle_seconds(row["surface"])
    return not idle and now - row["created_at"] <= settings.lifetime_days * 86400


def current_session(request: Request) -> SessionInfo | None:
    """The session named by the request's bearer token, if it is a live one."""
    token = bearer(request)
    if token is None:
        return None
    with db.connect() as conn:
        return lookup(conn, token, auth_settings(request))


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


def require_recent_confirmation(
    session: SessionInfo = Depends(require_session), settings: AuthSettings = Depends(auth_settings)
) -> SessionInfo:
    """For weighty changes: the person confirmed it is them within the last minutes."""
    if session.confirmed_at is None or clock.seconds() - session.confirmed_at > settings.step_up_seconds:
        raise HTTPException(
            403, {"message": "This change matters: confirm it is you first.", "code": "step_up_required"}
        )
    return session
