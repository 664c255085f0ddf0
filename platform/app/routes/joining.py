"""Ways in without a session: joining by an invitation, and recovering a
workspace of one's own by email (after a wait the owner can cancel)."""
from __future__ import annotations

import secrets
import sqlite3
from typing import Any

from fastapi import APIRouter, Depends, Request
from pydantic import BaseModel, Field

from app import accounts, attempt_limit, audit, clock, db, mail, names, passkeys, roles, second_factor, sessions, workspaces
from app.auth_settings import AuthSettings, auth_settings
from app.routes.auth import WAIT, address, refuse, session_answer
from app.routes.people import invite_code
from app.secrets_hash import same, token_hash
from app.seed.people import invite_code_hash

router = APIRouter(prefix="/auth")

CODE_TRIES = 5
RECOVERY_CODE_SECONDS = 10 * 60


class InviteCode(BaseModel):
    organisation: str = Field(max_length=120)
    code: str = Field(max_length=40)


class InviteAccept(InviteCode):
    password: str


class InvitePasskey(InviteCode):
    challenge_id: str
    credential: dict[str, Any]
    label: str = ""
    surface: str = "web"


class RecoverStart(BaseModel):
    email: str = Field(max_length=254)


class RecoverCode(RecoverStart):
    code: str = Field(max_length=40)


def _guess(conn: sqlite3.Connection, kind: str, request: Request) -> list[int]:
    reserved = attempt_limit.reserve(conn, attempt_limit.client(kind, address(request), CODE_TRIES))
    if reserved is None:
        raise refuse(429, f"Too many codes tried. {WAIT}")
    return reserved


def _invitation(conn: sqlite3.Connection, body: InviteCode, request: Request) -> sqlite3.Row:
    """The waiting invitation the organisation and code name; each guess counts per address."""
    reserved = _guess(conn, "invite", request)
    row = conn.execute(
        "SELECT i.*, w.name AS organisation FROM invites i JOIN workspaces w ON w.id = i.workspace_id WHERE i.code_hash = ?",
        (invite_code_hash(body.code),),
    ).fetchone()
    wanted = body.organisation.strip().lower()
    if row is None or wanted not in (row["organisation"].lower(), "default"):
        raise refuse(404, "No invitation matches that organisation and code. Check both and try again.")
    attempt_limit.give_back(conn, reserved)  # the code was right: what follows is not a guess
    if row["state"] != "waiting" or row["expires_at"] < clock.seconds():
        raise refuse(410, {
            "used": "This invitation was used already. Sign in instead.",
            "withdrawn": "This invitation was withdrawn. Ask whoever invited you for a new one.",
            "replaced": "A newer invitation replaced this one: use the newest message.",
        }.get(row["state"], "This invitation has run out. Ask whoever invited you for a new one."))
    return row


@router.post("/invite/check")
def invite_check(body: InviteCode, request: Request) -> dict:
    with db.connect() as conn:
        row = _invitation(conn, body, request)
    return {"person": row["person"], "organisation": row["organisation"], "role": roles.label(row["role"]),
            "email": row["email"]}


def _join(conn: sqlite3.Connection, invite: sqlite3.Row, password_hash: str, has_password: bool) -> int:
    """The invited account, inside the caller's write transaction; the invitation is spent."""
    if accounts.exists(conn, invite["email"]):
        raise refuse(409, "An account with this email already exists. Sign in instead.")
    spent = conn.execute("UPDATE invites SET state = 'used' WHERE id = ? AND state = 'waiting'", (invite["id"],))
    if spent.rowcount != 1:
        raise refuse(410, "This invitation was used already. Sign in instead.")
    account = accounts.create(conn, invite["email"], invite["person"], password_hash)
    conn.execute("UPDATE accounts SET has_password = ? WHERE id = ?", (int(has_password), account.id))
    workspaces.join(conn, account.id, invite["workspace_id"], invite["role"])
    audit.record(conn, "account_created", actor=f"human:{invite['person']}", workspace_id=invite["workspace_id"],
                 username=invite["email"], why=f"invited by {invite['invited_by']}")
    return account.id


def _workspace(conn: sqlite3.Connection, workspace_id: int) -> sqlite3.Row:
    return conn.execute("SELECT id, name, kind FROM workspaces WHERE id = ?", (workspace_id,)).fetchone()


@router.post("/invite/accept")
def invite_accept(body: InviteAccept, request: Request) -> dict:
    if problem := accounts.password_problem(body.password):
        raise refuse(422, problem)
    with db.connect() as conn:
        invite = _invitation(conn, body, request)  # refuses before the costly hash
        stored = accounts.hash_password(body.password)
        conn.execute("BEGIN IMMEDIATE")
        account_id = _join(conn, invite, stored, True)  # spends it only if it is still waiting
        answer = session_answer(conn, account_id, _workspace(conn, invite["workspace_id"]), "web", request)
        conn.execute("COMMIT")
    return answer


@router.post("/invite/passkey/options")
def invite_passkey_options(body: InviteCode, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    if not settings.passkeys:
        raise refuse(403, "Passkeys are not used on this server.")
    with db.connect() as conn:
        invite = _invitation(conn, body, request)
        challenge_id, options = passkeys.registration_options(
            conn, settings.rp_id, "invite", email=invite["email"], person=invite["person"], user_id=secrets.token_bytes(32)
        )
    return {"challenge_id": challenge_id, "options": options}


@router.post("/invite/passkey")
def invite_passkey(body: InvitePasskey, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    if not settings.passkeys:
        raise refuse(403, "Passkeys are not used on this server.")
    with db.connect() as conn:
        invite = _invitation(conn, body, request)
        try:
            challenge = passkeys.take(conn, body.challenge_id, "invite")
            if challenge.email != invite["email"]:
                raise passkeys.PasskeyRefused("That passkey request belongs to another invitation.")
            origins = list(request.app.state.settings.passkey_origins)
            credential_id, public_key, count = passkeys.verify_new(challenge, body.credential, settings.rp_id, origins)
            conn.execute("BEGIN IMMEDIATE")
            account_id = _join(conn, invite, accounts.unusable_hash(), False)
            conn.execute("UPDATE accounts SET webauthn_user_id = ? WHERE id = ?", (challenge.user_id, account_id))
            passkeys.store(conn, account_id, credential_id, public_key, count, body.label)
        except passkeys.PasskeyTaken as exc:
            raise refuse(409, str(exc)) from exc
        except passkeys.PasskeyRefused as exc:
            raise refuse(400, str(exc)) from exc
        surface = body.surface if body.surface in ("web", "desktop") else "web"
        answer = session_answer(conn, account_id, _workspace(conn, invite["workspace_id"]), surface, request)
        conn.execute("COMMIT")
    return answer


def _own_account(conn: sqlite3.Connection, email: str) -> sqlite3.Row | None:
    """The account of this address when it has a workspace of its own; an
    organisation's people ask their administrator instead."""
    return conn.execute(
        "SELECT a.id, a.username, a.person FROM accounts a JOIN memberships m ON m.account_id = a.id"
        " JOIN workspaces w ON w.id = m.workspace_id WHERE a.username_key = ? AND w.kind = 'personal' AND a.disabled = 0",
        (names.email_key(email),),
    ).fetchone()


def _code_hash(account_id: int, code: str) -> str:
    return token_hash(f"recover:{account_id}:{code.strip().upper()}")


@router.post("/recover/start")
def recover_start(body: RecoverStart, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    """Mails a code when the address has a workspace of its own; answers alike either way."""
    if settings.mail_outbox is None:
        raise refuse(503, "This server cannot send mail yet.")
    try:
        email = names.email(body.email)
    except names.Refused as exc:
        raise refuse(422, str(exc)) from exc
    with db.connect() as conn:
        limits = [attempt_limit.recovery_mail(email), *attempt_limit.client("recover-start", address(request), 20)]
        if attempt_limit.reserve(conn, limits) is None:
            raise refuse(429, "Too many codes asked for. Wait an hour and try again.")
        account = _own_account(conn, email)
        if account is None:
            return {"sent": True}
        code = f"{secrets.randbelow(1_000_000):06d}"
        conn.execute(
            "INSERT INTO recoveries (account_id, code_hash, code_expires_at) VALUES (?, ?, ?)"
            " ON CONFLICT (account_id) DO UPDATE SET code_hash = excluded.code_hash, code_expires_at = excluded.code_expires_at",
            (account["id"], _code_hash(account["id"], code), clock.seconds() + RECOVERY_CODE_SECONDS),
        )
    mail.send(settings.mail_outbox, email, f"Your Vostrelane recovery code: {code}",
              f"Someone asked to recover the Vostrelane workspace of this address.\n"
              f"The code is {code}; it works for 10 minutes.\n\n"
              "If this was not you, ignore this message: nothing changes without the code.\n")
    return {"sent": True}


@router.post("/recover/confirm")
def recover_confirm(body: RecoverCode, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    """A right code starts the wait (and mails a cancel code); after the wait it opens the
    account: no password, no authenticator, every other session ended."""
    with db.connect() as conn:
        reserved = _guess(conn, "recover", request)
        account = _own_account(conn, body.email)
        row = conn.execute("SELECT * FROM recoveries WHERE account_id = ?", (account["id"],)).fetchone() if account else None
        now = clock.seconds()
        if (row is None or row["code_hash"] is None or row["code_expires_at"] < now
                or not same(row["code_hash"], _code_hash(account["id"], body.code))):
            raise refuse(400, "That code is not right or has run out. Send a new one.")
        attempt_limit.give_back(conn, reserved)
        conn.execute("BEGIN IMMEDIATE")
        conn.execute("UPDATE recoveries SET code_hash = NULL WHERE account_id = ?", (account["id"],))  # each code works once
        if row["available_at"] is None or row["available_at"] > now:
            available_at = row["available_at"]
            cancel = None
            if available_at is None:
                available_at = now + settings.recovery_wait_hours * 3600
                cancel = invite_code()
                conn.execute("UPDATE recoveries SET available_at = ?, cancel_hash = ? WHERE account_id = ?",
                             (available_at, _code_hash(account["id"], cancel), account["id"]))
            conn.execute("COMMIT")
            if cancel is not None and settings.mail_outbox is not None:
                mail.send(settings.mail_outbox, account["username"], "Recovery of your Vostrelane workspace has started",
                          f"Recovery of your workspace started.\n"
                          f"It can be finished from {audit.iso(available_at)}.\n\n"
                          f"If this was not you, cancel it with this code: {cancel}\n")
            return {"available_at": audit.iso(available_at)}
        conn.execute("DELETE FROM recoveries WHERE account_id = ?", (account["id"],))
        conn.execute("UPDATE accounts SET password_hash = ?, has_password = 0, must_change_password = 1 WHERE id = ?",
                     (accounts.unusable_hash(), account["id"]))
        second_factor.remove(conn, account["id"])
        sessions.end_others(conn, account["id"])
        workspace = conn.execute(
            "SELECT w.id, w.name, w.kind FROM workspaces w JOIN memberships m ON m.workspace_id = w.id"
            " WHERE m.account_id = ? AND w.kind = 'personal'", (account["id"],),
        ).fetchone()
        audit.record(conn, "signed_in", actor=f"human:{account['person']}", workspace_id=workspace["id"],
                     username=account["username"], why="recovered by email", address=address(request))
        answer = session_answer(conn, account["id"], workspace, "web", request)
        conn.execute("COMMIT")
    return answer


@router.post("/recover/cancel")
def recover_cancel(body: RecoverCode, request: Request) -> dict:
    with db.connect() as conn:
        reserved = _guess(conn, "recover", request)
        account = _own_account(conn, body.email)
        row = conn.execute("SELECT cancel_hash FROM recoveries WHERE account_id = ?", (account["id"],)).fetchone() if account else None
        if row is None or row["cancel_hash"] is None or not same(row["cancel_hash"], _code_hash(account["id"], body.code)):
            raise refuse(400, "That cancel code is not right.")
        attempt_limit.give_back(conn, reserved)
        conn.execute("DELETE FROM recoveries WHERE account_id = ?", (account["id"],))
    return {"cancelled": True}
