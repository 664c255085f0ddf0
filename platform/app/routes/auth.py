"""Signing in and out: configuration, passwords, the first account, email codes,
passkeys, confirming it is you, and the person's own sessions."""
from __future__ import annotations

import secrets
import sqlite3
import time
from typing import Any

from fastapi import APIRouter, Depends, HTTPException, Request, Response
from pydantic import BaseModel, Field

from app import accounts, attempt_limit, clock, db, mail, names, passkeys, sessions, setup_codes, simulator, workspaces
from app.auth_settings import AuthSettings, auth_settings
from app.secrets_hash import new_token, same, token_hash
from app.sessions import SessionInfo, require_recent_confirmation, require_session

router = APIRouter(prefix="/auth")

CODE_SECONDS = 10 * 60
PROOF_SECONDS = 30 * 60
SURFACES = {"desktop", "web"}
# Per client address, for what has no account behind it (see attempt_limit).
SETUP_CODE_TRIES = 10
EMAIL_STARTS = 20
TAKEN_ANSWERS = 5
WAIT = "Wait 15 minutes and try again."


class SignIn(BaseModel):
    username: str
    password: str
    organisation: str | None = None
    surface: str = "web"


class NewAccount(BaseModel):
    email: str
    person: str
    password: str
    email_proof: str | None = None
    code: str | None = None


class EmailStart(BaseModel):
    email: str


class EmailConfirm(BaseModel):
    email: str
    code: str


class PasskeySignUpOptions(BaseModel):
    person: str
    email: str


class PasskeyAnswer(BaseModel):
    challenge_id: str
    credential: dict[str, Any]
    label: str = ""
    surface: str = "web"
    code: str | None = None
    workspace: str | None = None
    email_proof: str | None = None


class Reauth(BaseModel):
    password: str
    code: str | None = None
    recovery_code: str | None = None


def _refuse(status: int, message: str, code: str | None = None, **data: Any) -> HTTPException:
    if code is None:
        return HTTPException(status, message)
    return HTTPException(status, {"message": message, "code": code, **data})


def _surface(text: str) -> str:
    return text if text in SURFACES else "web"


def _origins(request: Request) -> list[str]:
    """Passkeys are made and used by the page this server serves, at its configured origins."""
    return list(request.app.state.settings.passkey_origins)


def _address(request: Request) -> str | None:
    return request.client.host if request.client else None


def _reserve(conn: sqlite3.Connection, limits: list[attempt_limit.Limit], refusal: str) -> list[int]:
    reserved = attempt_limit.reserve(conn, limits)
    if reserved is None:
        raise _refuse(429, refusal)
    return reserved


def _has_accounts(conn: sqlite3.Connection) -> bool:
    return conn.execute("SELECT 1 FROM accounts LIMIT 1").fetchone() is not None


def _session_answer(conn: sqlite3.Connection, account_id: int, workspace: sqlite3.Row | None, surface: str) -> dict:
    account = conn.execute("SELECT username, person, mfa_required FROM accounts WHERE id = ?", (account_id,)).fetchone()
    token = sessions.start(conn, account_id, workspace["id"] if workspace else None, surface)
    return {
        "token": token,
        "person": account["person"],
        "username": account["username"],
        "mfa_required": False,
        "must_change_password": False,
        "workspace": workspaces.describe(workspace),
    }


def _identity(email: str, person: str) -> tuple[str, str]:
    """The new account's email and name in their normal form; 422 when either will not do."""
    try:
        return names.email(email), names.person(person)
    except names.Refused as exc:
        raise _refuse(422, str(exc)) from exc


def _check_password_rules(password: str) -> None:
    if problem := accounts.password_problem(password):
        raise _refuse(422, problem)


def _closed(conn: sqlite3.Connection, settings: AuthSettings) -> None:
    """A server already set up that makes accounts itself refuses every address alike, before looking at it."""
    if _has_accounts(conn) and not settings.signup:
        raise _refuse(403, "Accounts on this server are made by its administrator.")


def _refuse_taken(conn: sqlite3.Connection, email: str, request: Request, *, throttled: bool) -> None:
    """409 when the address has an account. Inside a write transaction. Throttled
    where nobody proved the address: told only a few times per client in a while."""
    if not accounts.exists(conn, email):
        return
    if throttled:
        limits = attempt_limit.client("taken", _address(request), TAKEN_ANSWERS)
        if attempt_limit.reached(conn, limits):
            raise _refuse(429, f"Too many tries. {WAIT}")
        attempt_limit.record(conn, limits)
        conn.execute("COMMIT")
    raise _refuse(409, "An account with this email already exists. Sign in instead.")


def _spend_email_proof(conn: sqlite3.Connection, email: str, proof: str | None) -> None:
    row = None
    if proof:
        row = conn.execute(
            "DELETE FROM email_proofs WHERE proof_hash = ? RETURNING email, expires_at", (token_hash(proof),)
        ).fetchone()
    if row is None or row["expires_at"] < clock.seconds() or row["email"] != names.email_key(email):
        raise _refuse(403, "Confirm your email address with the code we sent you first.")


def _setup_code_right(conn: sqlite3.Connection, settings: AuthSettings, code: str | None, request: Request) -> bool:
    """Whether the setup code is needed and right; guesses are limited per client. Outside a transaction."""
    if settings.local_setup or _has_accounts(conn):
        return True
    limits = attempt_limit.client("setup", _address(request), SETUP_CODE_TRIES)
    reserved = _reserve(conn, limits, f"Too many setup codes tried. {WAIT}")
    right = bool(code) and setup_codes.check(conn, code)
    if right:
        attempt_limit.give_back(conn, reserved)
    return right


def _admit(conn: sqlite3.Connection, settings: AuthSettings, email: str, code_right: bool, proof: str | None) -> bool:
    """Whether this new account sets the server up; refuses when it may not be made at all."""
    if not _has_accounts(conn):
        if not code_right:
            raise _refuse(403, "That setup code is not right. Run “vostrelane setup-code” on the server for a new one.")
        return True
    _closed(conn, settings)
    if settings.verify_email:
        _spend_email_proof(conn, email, proof)
    return False


def _make_account(
    conn: sqlite3.Connection, settings: AuthSettings, email: str, person: str, password_hash: str, first: bool,
    *, has_password: bool = True,
) -> int:
    account = accounts.create(conn, email, person, password_hash)
    if not has_password:
        conn.execute("UPDATE accounts SET has_password = 0 WHERE id = ?", (account.id,))
    if first:
        workspace_id = workspaces.create(conn, settings.organisation_name, "organisation")
        setup_codes.spend(conn)
    else:
        workspace_id = workspaces.create(conn, workspaces.personal_name(conn, person), "personal")
    workspaces.join(conn, account.id, workspace_id, "owner")
    return account.id


def _first_workspace(conn: sqlite3.Connection, account_id: int) -> sqlite3.Row | None:
    rows = workspaces.of_account(conn, account_id)
    return rows[0] if rows else None


@router.get("/config")
def config(settings: AuthSettings = Depends(auth_settings)) -> dict:
    with db.connect() as conn:
        setup = not _has_accounts(conn)
        (count,) = conn.execute("SELECT count(*) FROM workspaces").fetchone()
    return {
        "required": settings.required,
        "setup": setup,
        "local_setup": settings.local_setup,
        "signup": settings.signup,
        "methods": ["password", "passkey"] if settings.passkeys else ["password"],
        "verify_email": settings.verify_email,
        "mail": settings.mail_outbox is not None,
        "organisation": count > 1,
        "simulator": simulator.enabled(),
    }


@router.get("/me")
def me(session: SessionInfo = Depends(require_session)) -> dict:
    with db.connect() as conn:
        account = conn.execute(
            "SELECT username, person, has_password, mfa_required FROM accounts WHERE id = ?", (session.account_id,)
        ).fetchone()
        (keys,) = conn.execute("SELECT count(*) FROM passkeys WHERE account_id = ?", (session.account_id,)).fetchone()
        role = workspaces.role_in(conn, session.account_id, session.workspace_id)
        workspace = conn.execute("SELECT name, kind FROM workspaces WHERE id = ?", (session.workspace_id,)).fetchone()
    return {
        "person": account["person"],
        "username": account["username"],
        "label": account["person"],
        "has_password": bool(account["has_password"]),
        "may": [{"ability": a} for a in workspaces.ROLE_ABILITIES.get(role or "", ())],
        "mfa": {"required": bool(account["mfa_required"]), "enrolled": False, "passkeys": keys},
        "workspace": workspaces.describe(workspace),
    }


@router.post("/sign-in")
def sign_in(body: SignIn) -> dict:
    # Limited per account name only: every local client shares one address.
    limit = attempt_limit.account(body.username)
    with db.connect() as conn:
        reserved = _reserve(conn, [limit], f"Too many failed sign-ins. {WAIT}")
        account = accounts.check_password(conn, body.username, body.password)
        if account is None:
            raise _refuse(401, "That email and password do not match an account here.")
        attempt_limit.give_back(conn, reserved)
        options = workspaces.of_account(conn, account.id)
        chosen = None
        if body.organisation and body.organisation.strip():
            chosen = next((w for w in options if w["name"].lower() == body.organisation.strip().lower()), None)
            if chosen is None:
                raise _refuse(403, "Your password does not open a workspace of that name.")
        elif len(options) > 1:
            raise _refuse(
                409, "Choose the workspace to open.", "choose_workspace",
                workspaces=[workspaces.describe(w) for w in options],
            )
        elif options:
            chosen = options[0]
        attempt_limit.forget(conn, limit)
        return _session_answer(conn, account.id, chosen, _surface(body.surface))


@router.post("/setup", status_code=201)
def setup(body: NewAccount, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    with db.connect() as conn:
        if _has_accounts(conn):
            raise _refuse(409, "This server is already set up. Sign in instead.")
        _check_password_rules(body.password)
        email, person = _identity(body.email, body.person)
        code_right = _setup_code_right(conn, settings, body.code, request)
        stored = accounts.hash_password(body.password)  # before the write lock: nobody waits on it
        conn.execute("BEGIN IMMEDIATE")  # two first accounts must not race
        if _has_accounts(conn):
            raise _refuse(409, "This server is already set up. Sign in instead.")
        _admit(conn, settings, email, code_right, None)
        _make_account(conn, settings, email, person, stored, first=True)
        conn.execute("COMMIT")
    return {"username": email}


@router.post("/sign-up", status_code=201)
def sign_up(body: NewAccount, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    with db.connect() as conn:
        if not _has_accounts(conn):
            raise _refuse(409, "Nobody has set up this server yet: create its first account instead.")
        _closed(conn, settings)
        _check_password_rules(body.password)
        email, person = _identity(body.email, body.person)
        # Hashed whether or not the address is taken, so both answers take as long.
        stored = accounts.hash_password(body.password)
        conn.execute("BEGIN IMMEDIATE")
        # With email codes, only who proved the address learns that it is taken.
        _admit(conn, settings, email, True, body.email_proof)
        _refuse_taken(conn, email, request, throttled=not settings.verify_email)
        _make_account(conn, settings, email, person, stored, first=False)
        conn.execute("COMMIT")
    return {"username": email}


@router.post("/email/start")
def email_start(body: EmailStart, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    if settings.mail_outbox is None:
        raise _refuse(503, "This server cannot send mail yet.")
    try:
        email = names.email(body.email)
    except names.Refused as exc:
        raise _refuse(422, str(exc)) from exc
    key = names.email_key(email)
    code = f"{secrets.randbelow(1_000_000):06d}"
    with db.connect() as conn:
        limits = [attempt_limit.email_start(email), *attempt_limit.client("start", _address(request), EMAIL_STARTS)]
        _reserve(conn, limits, f"Too many codes asked for. {WAIT}")
        # A new code replaces the old one; wrong guesses stay counted (attempt_limit.email_code).
        conn.execute(
            "INSERT OR REPLACE INTO email_codes (email, code_hash, attempts, expires_at) VALUES (?, ?, 0, ?)",
            (key, token_hash(f"{key}:{code}"), clock.seconds() + CODE_SECONDS),
        )
    mail.send(
        settings.mail_outbox, email, f"Your Vostrelane code: {code}",
        f"Your code is {code}. It works for 10 minutes.\n\nIf you did not ask for it, ignore this message.\n",
    )
    return {"sent": True}


@router.post("/email/confirm")
def email_confirm(body: EmailConfirm) -> dict:
    key = names.email_key(body.email)
    limit = attempt_limit.email_code(body.email)
    with db.connect() as conn:
        reserved = _reserve(conn, [limit], f"Too many wrong codes. {WAIT}")
        row = conn.execute("SELECT code_hash, expires_at FROM email_codes WHERE email = ?", (key,)).fetchone()
        if row is None or row["expires_at"] < clock.seconds():
            attempt_limit.give_back(conn, reserved)  # nothing could be guessed
            raise _refuse(400, "That code has expired. Send a new one.")
        if not same(row["code_hash"], token_hash(f"{key}:{body.code.strip()}")):
            raise _refuse(400, "That code is not the one we sent.")
        attempt_limit.forget(conn, limit)
        conn.execute("DELETE FROM email_codes WHERE email = ?", (key,))
        proof = new_token()
        conn.execute(
            "INSERT INTO email_proofs (proof_hash, email, expires_at) VALUES (?, ?, ?)",
            (token_hash(proof), key, clock.seconds() + PROOF_SECONDS),
        )
    return {"proof": proof}


def _passkeys_on(settings: AuthSettings) -> None:
    if not settings.passkeys:
        raise _refuse(403, "Passkeys are not used on this server.")


def _signed_by(conn: sqlite3.Connection, body: PasskeyAnswer, request: Request, settings: AuthSettings) -> int:
    """The account whose passkey answered a sign-in challenge; 401 when none did."""
    try:
        challenge = passkeys.take(conn, body.challenge_id, "sign-in")
        return passkeys.verify_assertion(conn, challenge, body.credential, settings.rp_id, _origins(request))
    except passkeys.PasskeyRefused as exc:
        raise _refuse(401, str(exc)) from exc


@router.post("/passkey/sign-in/options")
def passkey_sign_in_options(settings: AuthSettings = Depends(auth_settings)) -> dict:
    _passkeys_on(settings)
    with db.connect() as conn:
        challenge_id, options = passkeys.authentication_options(conn, settings.rp_id, "sign-in")
    return {"challenge_id": challenge_id, "options": options}


@router.post("/passkey/sign-in")
def passkey_sign_in(body: PasskeyAnswer, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    _passkeys_on(settings)
    with db.connect() as conn:
        account_id = _signed_by(conn, body, request, settings)
        return _session_answer(conn, account_id, _first_workspace(conn, account_id), _surface(body.surface))


@router.post("/passkey/sign-up/options")
def passkey_sign_up_options(
    body: PasskeySignUpOptions, request: Request, settings: AuthSettings = Depends(auth_settings)
) -> dict:
    _passkeys_on(settings)
    with db.connect() as conn:
        _closed(conn, settings)
        email, person = _identity(body.email, body.person)
        if not settings.verify_email:  # with email codes, a taken address is told after its proof
            conn.execute("BEGIN IMMEDIATE")
            _refuse_taken(conn, email, request, throttled=True)
            conn.execute("COMMIT")
        challenge_id, options = passkeys.registration_options(
            conn, settings.rp_id, "sign-up", email=email, person=person, user_id=secrets.token_bytes(32)
        )
    return {"challenge_id": challenge_id, "options": options}


@router.post("/passkey/sign-up")
def passkey_sign_up(body: PasskeyAnswer, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    _passkeys_on(settings)
    with db.connect() as conn:
        try:
            # The challenge is spent even when what follows refuses.
            challenge = passkeys.take(conn, body.challenge_id, "sign-up")
            email, person = _identity(challenge.email or "", challenge.person or "")
            code_right = _setup_code_right(conn, settings, body.code, request)
            conn.execute("BEGIN IMMEDIATE")
            first = _admit(conn, settings, email, code_right, body.email_proof)
            _refuse_taken(conn, email, request, throttled=False)  # its options step was throttled, or it carries a proof
            credential_id, public_key, count = passkeys.verify_new(challenge, body.credential, settings.rp_id, _origins(request))
            # A passkey-only account gets a password nobody knows, and says it has none.
            account_id = _make_account(conn, settings, email, person, accounts.unusable_hash(), first, has_password=False)
            conn.execute("UPDATE accounts SET webauthn_user_id = ? WHERE id = ?", (challenge.user_id, account_id))
            passkeys.store(conn, account_id, credential_id, public_key, count, body.label)
        except passkeys.PasskeyTaken as exc:
            raise _refuse(409, str(exc)) from exc
        except passkeys.PasskeyRefused as exc:
            raise _refuse(400, str(exc)) from exc
        answer = _session_answer(conn, account_id, _first_workspace(conn, account_id), _surface(body.surface))
        conn.execute("COMMIT")
    return answer


@router.post("/passkey/add/options")
def passkey_add_options(
    session: SessionInfo = Depends(require_session), settings: AuthSettings = Depends(auth_settings)
) -> dict:
    _passkeys_on(settings)
    with db.connect() as conn:
        row = conn.execute("SELECT webauthn_user_id FROM accounts WHERE id = ?", (session.account_id,)).fetchone()
        user_id = row["webauthn_user_id"] or secrets.token_bytes(32)
        conn.execute("UPDATE accounts SET webauthn_user_id = ? WHERE id = ?", (user_id, session.account_id))
        challenge_id, options = passkeys.registration_options(
            conn, settings.rp_id, "add", email=session.username, person=session.person, user_id=user_id,
            account_id=session.account_id, exclude=passkeys.credential_ids(conn, session.account_id),
        )
    return {"challenge_id": challenge_id, "options": options}


@router.post("/passkey/add", status_code=201)
def passkey_add(
    body: PasskeyAnswer, request: Request,
    session: SessionInfo = Depends(require_recent_confirmation), settings: AuthSettings = Depends(auth_settings),
) -> dict:
    _passkeys_on(settings)
    with db.connect() as conn:
        try:
            challenge = passkeys.take(conn, body.challenge_id, "add")
            if challenge.account_id != session.account_id:
                raise passkeys.PasskeyRefused("That passkey request belongs to someone else.")
            credential_id, public_key, count = passkeys.verify_new(challenge, body.credential, settings.rp_id, _origins(request))
            passkeys.store(conn, session.account_id, credential_id, public_key, count, body.label)
        except passkeys.PasskeyTaken as exc:
            raise _refuse(409, str(exc)) from exc
        except passkeys.PasskeyRefused as exc:
            raise _refuse(400, str(exc)) from exc
    return {"added": True}


@router.post("/passkey/reauth", status_code=204)
def passkey_reauth(
    body: PasskeyAnswer, request: Request,
    session: SessionInfo = Depends(require_session), settings: AuthSettings = Depends(auth_settings),
) -> Response:
    _passkeys_on(settings)
    with db.connect() as conn:
        if _signed_by(conn, body, request, settings) != session.account_id:
            raise _refuse(401, "Not confirmed: that passkey belongs to another account.")
        sessions.confirm(conn, session.id)
    return Response(status_code=204)


@router.post("/reauth", status_code=204)
def reauth(body: Reauth, session: SessionInfo = Depends(require_session)) -> Response:
    limit = attempt_limit.account(session.username)
    with db.connect() as conn:
        (has_password,) = conn.execute("SELECT has_password FROM accounts WHERE id = ?", (session.account_id,)).fetchone()
        if not has_password:
            raise _refuse(400, "You have no password here: confirm with your passkey.")
        reserved = _reserve(conn, [limit], f"Too many failed attempts. {WAIT}")
        if accounts.check_password(conn, session.username, body.password) is None:
            raise _refuse(401, "That password is not right.")
        attempt_limit.give_back(conn, reserved)
        sessions.confirm(conn, session.id)
    return Response(status_code=204)


@router.post("/sign-out", status_code=204)
def sign_out(request: Request) -> Response:
    session = sessions.current_session(request)
    if session is not None:
        with db.connect() as conn:
            sessions.end(conn, session.id)
    return Response(status_code=204)


@router.get("/sessions")
def my_sessions(session: SessionInfo = Depends(require_session), settings: AuthSettings = Depends(auth_settings)) -> dict:
    with db.connect() as conn:
        rows = conn.execute(
            "SELECT id, surface, created_at, last_seen_at FROM sessions WHERE account_id = ? AND ended_at IS NULL"
            " ORDER BY last_seen_at DESC",
            (session.account_id,),
        ).fetchall()
    now = clock.seconds()
    return {
        "sessions": [
            {
                "id": r["id"], "surface": r["surface"], "current": r["id"] == session.id,
                "started_at": _iso(r["created_at"]), "last_seen_at": _iso(r["last_seen_at"]),
            }
            for r in rows
            if sessions.live(r, settings, now)  # one idle past its limit has ended, though nobody asked since
        ]
    }


@router.post("/sessions/{session_id}/revoke")
def end_session(session_id: str, session: SessionInfo = Depends(require_recent_confirmation)) -> dict:
    """Weighty: ending a session asks the person to confirm it is them."""
    with db.connect() as conn:
        row = conn.execute(
            "SELECT id FROM sessions WHERE id = ? AND account_id = ? AND ended_at IS NULL", (session_id, session.account_id)
        ).fetchone()
        if row is None:
            raise _refuse(404, "No such session of yours is open.")
        sessions.end(conn, session_id)
    return {"ended": session_id}


def _iso(at: float) -> str:
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(at))
