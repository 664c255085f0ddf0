"""A person's own way in: the authenticator's code at sign-in, setting one up,
recovery codes, their password, passkeys and the places they are signed in."""
from __future__ import annotations

from fastapi import APIRouter, Depends, Request
from pydantic import BaseModel

from app import accounts, attempt_limit, audit, clock, db, roles, second_factor, sessions, workspaces
from app.auth_settings import AuthSettings, auth_settings
from app.routes.auth import WAIT, actor, address, refuse, session_answer
from app.sessions import SessionInfo, require_recent_confirmation, require_session

router = APIRouter(prefix="/auth")


class SecondFactor(BaseModel):
    code: str | None = None
    recovery_code: str | None = None


class Code(BaseModel):
    code: str


class NewPassword(BaseModel):
    current: str
    new: str


def _data_dir(request: Request):
    return request.app.state.settings.data_dir


def _reserve_code(conn, session: SessionInfo) -> list[int]:
    reserved = attempt_limit.reserve(conn, [attempt_limit.second_factor(session.username)])
    if reserved is None:
        raise refuse(429, f"Too many wrong codes. {WAIT}")
    return reserved


def _record(conn, kind: str, session: SessionInfo, request: Request, **extra) -> None:
    audit.record(conn, kind, actor=actor(session), workspace_id=session.workspace_id,
                 username=extra.pop("username", session.username), address=address(request), **extra)


@router.post("/mfa")
def enter_code(body: SecondFactor, request: Request, session: SessionInfo = Depends(require_session)) -> dict:
    """The code owed after a right password; the half session gives way to a whole one."""
    if session.owes != "second_factor":
        raise refuse(409, "No code is owed: you are already signed in.")
    if not (body.code or body.recovery_code):
        raise refuse(422, "Enter the code from your authenticator app or a recovery code.")
    with db.connect() as conn:
        reserved = _reserve_code(conn, session)
        used = second_factor.check(conn, _data_dir(request), session.account_id, body.code, body.recovery_code)
        if used is None:
            raise refuse(400, "That code is not right." if body.code else "That recovery code is not right or was used.")
        attempt_limit.give_back(conn, reserved)
        attempt_limit.forget(conn, attempt_limit.second_factor(session.username))
        conn.execute("BEGIN IMMEDIATE")
        if used == "recovery_code":
            _record(conn, "recovery_code_used", session, request)
        _record(conn, "signed_in", session, request)
        (surface,) = conn.execute("SELECT surface FROM sessions WHERE id = ?", (session.id,)).fetchone()
        sessions.end(conn, session.id)
        workspace = conn.execute("SELECT id, name, kind FROM workspaces WHERE id = ?", (session.workspace_id,)).fetchone()
        answer = session_answer(conn, session.account_id, workspace, surface, request)
        conn.execute("COMMIT")
    return answer


def _enrol_allowed(conn, session: SessionInfo, settings: AuthSettings) -> None:
    """A first set-up needs nothing more; setting up again (a new phone) is weighty."""
    if second_factor.enrolled(conn, session.account_id):
        require_recent_confirmation(session, settings)


@router.post("/mfa/enrol")
def enrol(request: Request, session: SessionInfo = Depends(require_session),
          settings: AuthSettings = Depends(auth_settings)) -> dict:
    with db.connect() as conn:
        _enrol_allowed(conn, session, settings)
        return second_factor.begin(conn, _data_dir(request), session.account_id, session.username)


@router.post("/mfa/enrol/confirm")
def enrol_confirm(body: Code, request: Request, session: SessionInfo = Depends(require_session),
                  settings: AuthSettings = Depends(auth_settings)) -> dict:
    with db.connect() as conn:
        _enrol_allowed(conn, session, settings)
        reserved = _reserve_code(conn, session)
        conn.execute("BEGIN IMMEDIATE")
        codes = second_factor.confirm(conn, _data_dir(request), session.account_id, body.code)
        if codes is None:
            conn.execute("COMMIT")
            raise refuse(400, "That code is not right. Check the time on your phone and try the next one.")
        attempt_limit.give_back(conn, reserved)
        _record(conn, "mfa_enrolled", session, request)
        conn.execute("COMMIT")
    return {"recovery_codes": codes}


@router.post("/mfa/recovery-codes")
def new_recovery_codes(request: Request, session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    with db.connect() as conn:
        if not second_factor.enrolled(conn, session.account_id):
            raise refuse(409, "Set up an authenticator app first.")
        codes = accounts.issue_recovery_codes(conn, session.account_id)
        _record(conn, "recovery_codes_renewed", session, request)
    return {"recovery_codes": codes}


@router.post("/mfa/remove")
def remove_authenticator(request: Request, session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    with db.connect() as conn:
        role = workspaces.role_in(conn, session.account_id, session.workspace_id)
        (flag,) = conn.execute("SELECT mfa_required FROM accounts WHERE id = ?", (session.account_id,)).fetchone()
        if roles.needs_second_factor(role, bool(flag)):
            raise refuse(403, "Your role requires an authenticator app: it cannot be turned off.")
        second_factor.remove(conn, session.account_id)
        _record(conn, "mfa_removed", session, request)
    return {"removed": True}


@router.post("/password")
def change_password(body: NewPassword, request: Request, session: SessionInfo = Depends(require_session)) -> dict:
    """A new password; "-" stands for the current one only where there is none.
    Every other session of the person ends."""
    if problem := accounts.password_problem(body.new):
        raise refuse(422, problem)
    limit = attempt_limit.account(session.username)
    with db.connect() as conn:
        (has_password,) = conn.execute("SELECT has_password FROM accounts WHERE id = ?", (session.account_id,)).fetchone()
        if body.current == "-" and has_password:
            raise refuse(403, "Type your current password.")
        if body.current != "-":
            if not has_password:
                raise refuse(400, "You have no password yet: leave the current one out.")
            reserved = attempt_limit.reserve(conn, [limit])
            if reserved is None:
                raise refuse(429, f"Too many failed attempts. {WAIT}")
            if accounts.check_password(conn, session.username, body.current) is None:
                raise refuse(403, "That is not your current password.")
            attempt_limit.give_back(conn, reserved)
        stored = accounts.hash_password(body.new)  # before the write lock
        conn.execute("BEGIN IMMEDIATE")
        conn.execute(
            "UPDATE accounts SET password_hash = ?, has_password = 1, must_change_password = 0 WHERE id = ?",
            (stored, session.account_id),
        )
        ended = sessions.end_others(conn, session.account_id, keep=session.id)
        _record(conn, "password_changed", session, request)
        conn.execute("COMMIT")
    return {"other_sessions_ended": ended}


@router.get("/passkeys")
def my_passkeys(session: SessionInfo = Depends(require_session)) -> list[dict]:
    with db.connect() as conn:
        rows = conn.execute(
            "SELECT id, label, created_at, last_used_at FROM passkeys WHERE account_id = ? ORDER BY id", (session.account_id,)
        ).fetchall()
    return [
        {"id": str(r["id"]), "label": r["label"], "created_at": _sql_time(r["created_at"]),
         "last_used_at": _sql_time(r["last_used_at"]), "synced": False}
        for r in rows
    ]


def _sql_time(text: str | None) -> str | None:
    return text.replace(" ", "T") + "Z" if text else None


@router.post("/passkeys/{passkey}/remove")
def remove_passkey(passkey: str, session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    with db.connect() as conn:
        conn.execute("BEGIN IMMEDIATE")
        row = conn.execute("SELECT id FROM passkeys WHERE id = ? AND account_id = ?", (passkey, session.account_id)).fetchone()
        if row is None:
            raise refuse(404, "No such passkey of yours.")
        (keys,) = conn.execute("SELECT count(*) FROM passkeys WHERE account_id = ?", (session.account_id,)).fetchone()
        (has_password,) = conn.execute("SELECT has_password FROM accounts WHERE id = ?", (session.account_id,)).fetchone()
        if keys == 1 and not has_password:
            raise refuse(409, "This passkey is your only way in: set a password first.")
        conn.execute("DELETE FROM passkeys WHERE id = ?", (row["id"],))
        conn.execute("COMMIT")
    return {"removed": passkey}


@router.get("/sessions")
def my_sessions(session: SessionInfo = Depends(require_session), settings: AuthSettings = Depends(auth_settings)) -> list[dict]:
    """Where the person is signed in; AI connections are listed on their own."""
    with db.connect() as conn:
        rows = conn.execute(
            "SELECT id, surface, user_agent, address, created_at, last_seen_at, expires_at FROM sessions"
            " WHERE account_id = ? AND ended_at IS NULL AND surface != 'mcp' ORDER BY last_seen_at DESC",
            (session.account_id,),
        ).fetchall()
    now = clock.seconds()
    return [
        {"id": r["id"], "surface": r["surface"], "user_agent": r["user_agent"], "address": r["address"],
         "created_at": audit.iso(r["created_at"]), "last_seen_at": audit.iso(r["last_seen_at"]), "this": r["id"] == session.id}
        for r in rows
        if sessions.live(r, settings, now)  # one idle past its limit has ended, though nobody asked since
    ]


@router.post("/sessions/{session_id}/revoke")
def end_session(session_id: str, request: Request, session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    """Weighty: ending a session (or an AI connection) asks the person to confirm it is them."""
    with db.connect() as conn:
        row = conn.execute(
            "SELECT id FROM sessions WHERE id = ? AND account_id = ? AND ended_at IS NULL", (session_id, session.account_id)
        ).fetchone()
        if row is None:
            raise refuse(404, "No such session of yours is open.")
        sessions.end(conn, session_id)
        _record(conn, "session_ended", session, request)
    return {"ended": session_id}
