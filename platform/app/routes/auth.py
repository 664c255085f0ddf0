"""Signing in and out: configuration, passwords, the first account, email codes,
passkeys, confirming it is you, and the person's own sessions."""
from __future__ import annotations

import secrets
import sqlite3
from pathlib import Path
from typing import Any

from fastapi import APIRouter, Depends, HTTPException, Request, Response
from pydantic import BaseModel, Field

from app import (
    accounts, attempt_limit, audit, clock, db, mail, names, passkeys, roles, second_factor, sessions, setup_codes, simulator,
    workspaces,
)
from app.seed import people as demo_people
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


def session_answer(
    conn: sqlite3.Connection, account_id: int, workspace: sqlite3.Row | None, surface: str, request: Request,
    *, owes_second_factor: bool = False,
) -> dict:
    """A new session and what the page keeps of it. A password alone opens an
    account with an authenticator only as far as its code."""
    account = conn.execute("SELECT username, person, must_change_password FROM accounts WHERE id = ?", (account_id,)).fetchone()
    token = sessions.start(
        conn, account_id, workspace["id"] if workspace else None, surface, sessions.device_of(request),
        owes_second_factor=owes_second_factor,
    )
    return {
        "token": token,
        "person": account["person"],
        "username": account["username"],
        "mfa_required": owes_second_factor,
        "must_change_password": bool(account["must_change_password"]),
        "workspace": workspaces.describe(workspace),
    }


def refuse(status: int, message: str, code: str | None = None, **data: Any) -> HTTPException:
    return _refuse(status, message, code, **data)


def address(request: Request) -> str | None:
    return _address(request)


def actor(session: SessionInfo) -> str:
    return f"human:{session.person}"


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
    data_dir: Path, *, has_password: bool = True,
) -> int:
    account = accounts.create(conn, email, person, password_hash)
    if not has_password:
        conn.execute("UPDATE accounts SET has_password = 0 WHERE id = ?", (account.id,))
    if first:
        workspace_id = workspaces.create(conn, settings.organisation_name, "organisation")
        setup_codes.spend(conn)
        demo_people.lay(conn, workspace_id, account.id, data_dir)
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
        "ai_url": settings.ai_url,
        "simulator": simulator.enabled(),
    }


@router.get("/me")
def me(session: SessionInfo = Depends(require_session)) -> dict:
    with db.connect() as conn:
        account = conn.execute(
            "SELECT username, person, has_password, mfa_required, mfa_enrolled_at, must_change_password FROM accounts"
            " WHERE id = ?", (session.account_id,)
        ).fetchone()
        (keys,) = conn.execute("SELECT count(*) FROM passkeys WHERE account_id = ?", (session.account_id,)).fetchone()
        role = workspaces.role_in(conn, session.account_id, session.workspace_id)
        workspace = conn.execute("SELECT name, kind FROM workspaces WHERE id = ?", (session.workspace_id,)).fetchone()
        codes_left = second_factor.codes_left(conn, session.account_id)
    enrolled_at = account["mfa_enrolled_at"]
    return {
        "person": account["person"],
        "username": account["username"],
        "label": roles.label(role),
        "role": role,
        "has_password": bool(account["has_password"]),
        "must_change_password": bool(account["must_change_password"]),
        "may": [{"ability": a} for a in workspaces.ROLE_ABILITIES.get(role or "", ())],
        "mfa": {
            "required": roles.needs_second_factor(role, bool(account["mfa_required"])),
            "enrolled": enrolled_at is not None,
            "enrolled_at": audit.iso(enrolled_at) if enrolled_at is not None else None,
            "recovery_codes_left": codes_left if enrolled_at is not None else 0,
            "passkeys": keys,
        },
        "workspace": workspaces.describe(workspace),
    }


def _signed_in(conn: sqlite3.Connection, account_id: int, workspace: sqlite3.Row | None, surface: str, request: Request) -> dict:
    """The session of a right password: owing the authenticator's code when one is set up."""
    row = conn.execute("SELECT username, person, mfa_enrolled_at FROM accounts WHERE id = ?", (account_id,)).fetchone()
    owes = row["mfa_enrolled_at"] is not None
    kind = "sign_in_second_factor_asked" if owes else "signed_in"
    audit.record(conn, kind, actor=f"human:{row['person']}", workspace_id=workspace["id"] if workspace else None,
                 username=row["username"], address=_address(request))
    return session_answer(conn, account_id, workspace, _surface(surface), request, owes_second_factor=owes)


def _workspace_of_name(conn: sqlite3.Connection, username: str) -> int | None:
    row = conn.execute(
        "SELECT m.workspace_id FROM accounts a JOIN memberships m ON m.account_id = a.id WHERE a.username_key = ?"
        " ORDER BY m.workspace_id LIMIT 1", (names.email_key(username),)
    ).fetchone()
    return row["workspace_id"] if row else None


@router.post("/sign-in")
def sign_in(body: SignIn, request: Request) -> dict:
    # Limited per account name only: every local client shares one address.
    limit = attempt_limit.account(body.username)
    with db.connect() as conn:
        reserved = _reserve(conn, [limit], f"Too many failed sign-ins. {WAIT}")
        account = accounts.check_password(conn, body.username, body.password)
        if account is None:
            audit.record(conn, "sign_in_refused", actor="system:sign-in", workspace_id=_workspace_of_name(conn, body.username),
                         username=body.username[:254].encode("utf-8", "replace").decode("utf-8"), address=_address(request))
            raise _refuse(401, "That email and password do not match an account here.")
        attempt_limit.give_back(conn, reserved)
        if conn.execute("SELECT disabled FROM accounts WHERE id = ?", (account.id,)).fetchone()["disabled"]:
            raise _refuse(403, "This account is disabled. Ask your administrator.")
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
        return _signed_in(conn, account.id, chosen, body.surface, request)


@router.post("/setup", status_code=201)
def setup(body: NewAccount, request: Request, settings: AuthSettings = Depends(auth_settings)) -> dict:
    with db.connect() as conn:
        if _has_accounts(conn):
            raise _refuse(409, "This server is already set up. Sign in instead.")
        _check_password_rules(body.password)
        email, person = _identity(body.email, body.person)
        code_right = _setup_code_right(conn, settings, body.code, request)
        stored = accounts.hash_password(body.password)  # before the write lock: nobody waits on it
        accounts.unusable_hash()  # the demo's people keep it: made now, not under the lock
        conn.execute("BEGIN IMMEDIATE")  # two first accounts must not race
        if _has_accounts(conn):
            raise _refuse(409, "This server is already set up. Sign in instead.")
        _admit(conn, settings, email, code_right, None)
        _make_account(conn, settings, email, person, stored, True, request.app.state.settings.data_dir)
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
        _make_account(conn, settings, email, person, stored, False, request.app.state.settings.data_dir)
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
        if conn.execute("SELECT disabled FROM accounts WHERE id = ?", (account_id,)).fetchone()["disabled"]:
            raise _refuse(403, "This account is disabled. Ask your administrator.")
        # A passkey is both factors in one: no code is owed after it.
        workspace = _first_workspace(conn, account_id)
        audit.record(conn, "signed_in", actor=f"human:{session_person(conn, account_id)}",
                     workspace_id=workspace["id"] if workspace else None, username=session_username(conn, account_id),
                     address=_address(request))
        return session_answer(conn, account_id, workspace, _surface(body.surface), request)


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
            accounts.unusable_hash()  # made before the write lock, like every hash
            conn.execute("BEGIN IMMEDIATE")
            first = _admit(conn, settings, email, code_right, body.email_proof)
            _refuse_taken(conn, email, request, throttled=False)  # its options step was throttled, or it carries a proof
            credential_id, public_key, count = passkeys.verify_new(challenge, body.credential, settings.rp_id, _origins(request))
            # A passkey-only account gets a password nobody knows, and says it has none.
            account_id = _make_account(
                conn, settings, email, person, accounts.unusable_hash(), first, request.app.state.settings.data_dir,
                has_password=False,
            )
            conn.execute("UPDATE accounts SET webauthn_user_id = ? WHERE id = ?", (challenge.user_id, account_id))
            passkeys.store(conn, account_id, credential_id, public_key, count, body.label)
        except passkeys.PasskeyTaken as exc:
            raise _refuse(409, str(exc)) from exc
        except passkeys.PasskeyRefused as exc:
            raise _refuse(400, str(exc)) from exc
        answer = session_answer(conn, account_id, _first_workspace(conn, account_id), _surface(body.surface), request)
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
        audit.record(conn, "step_up", actor=actor(session), workspace_id=session.workspace_id,
                     username=session.username, address=_address(request))
    return Response(status_code=204)


@router.post("/reauth", status_code=204)
def reauth(body: Reauth, request: Request, session: SessionInfo = Depends(require_session)) -> Response:
    """Confirming it is you: the password, and the authenticator's code once one is set up.
    A wrong answer is 403, never 401: the session itself is still good."""
    limit = attempt_limit.account(session.username)
    data_dir = request.app.state.settings.data_dir
    with db.connect() as conn:
        (has_password,) = conn.execute("SELECT has_password FROM accounts WHERE id = ?", (session.account_id,)).fetchone()
        if not has_password:
            raise _refuse(400, "You have no password here: confirm with your passkey.")
        with_code = second_factor.enrolled(conn, session.account_id)
        if with_code and not (body.code or body.recovery_code):
            raise _refuse(400, "Enter the code from your authenticator app as well.", "code_required")
        reserved = _reserve(conn, [limit], f"Too many failed attempts. {WAIT}")
        if accounts.check_password(conn, session.username, body.password) is None:
            raise _refuse(403, "That password is not right.")
        attempt_limit.give_back(conn, reserved)
        if with_code:
            code_limit = attempt_limit.second_factor(session.username)
            code_reserved = _reserve(conn, [code_limit], f"Too many wrong codes. {WAIT}")
            used = second_factor.check(conn, data_dir, session.account_id, body.code, body.recovery_code)
            if used is None:
                raise _refuse(403, "That code is not right.")
            attempt_limit.give_back(conn, code_reserved)
            if used == "recovery_code":
                audit.record(conn, "recovery_code_used", actor=actor(session), workspace_id=session.workspace_id,
                             username=session.username, address=_address(request))
        sessions.confirm(conn, session.id)
        audit.record(conn, "step_up", actor=actor(session), workspace_id=session.workspace_id,
                     username=session.username, address=_address(request))
    return Response(status_code=204)


@router.post("/sign-out", status_code=204)
def sign_out(request: Request) -> Response:
    session = sessions.current_session(request)
    if session is not None:
        with db.connect() as conn:
            sessions.end(conn, session.id)
            audit.record(conn, "signed_out", actor=actor(session), workspace_id=session.workspace_id,
                         username=session.username, address=_address(request))
    return Response(status_code=204)


def session_person(conn: sqlite3.Connection, account_id: int) -> str:
    return conn.execute("SELECT person FROM accounts WHERE id = ?", (account_id,)).fetchone()["person"]


def session_username(conn: sqlite3.Connection, account_id: int) -> str:
    return conn.execute("SELECT username FROM accounts WHERE id = ?", (account_id,)).fetchone()["username"]
