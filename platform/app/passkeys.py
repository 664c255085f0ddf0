"""Passkeys through the webauthn package: options with one-time challenges,
and verified registrations and assertions."""
from __future__ import annotations

import json
import secrets
import sqlite3
from dataclasses import dataclass

from webauthn import (
    generate_authentication_options,
    generate_registration_options,
    options_to_json,
    verify_authentication_response,
    verify_registration_response,
)
from webauthn.helpers import bytes_to_base64url, parse_authentication_credential_json
from webauthn.helpers.exceptions import InvalidAuthenticationResponse, InvalidRegistrationResponse, InvalidJSONStructure
from webauthn.helpers.structs import (
    AuthenticatorSelectionCriteria,
    PublicKeyCredentialDescriptor,
    ResidentKeyRequirement,
    UserVerificationRequirement,
)

from app import clock

CHALLENGE_SECONDS = 5 * 60
RP_NAME = "Vostrelane"


class PasskeyRefused(Exception):
    """The ceremony did not prove what it should; the message is for people."""


class PasskeyTaken(PasskeyRefused):
    """That passkey is registered here already."""


@dataclass(frozen=True)
class Challenge:
    purpose: str
    challenge: bytes
    account_id: int | None
    person: str | None
    email: str | None
    user_id: bytes | None


def _store(conn: sqlite3.Connection, purpose: str, challenge: bytes, **fields) -> str:
    challenge_id = secrets.token_urlsafe(16)
    conn.execute("DELETE FROM webauthn_challenges WHERE expires_at < ?", (clock.seconds(),))
    conn.execute(
        "INSERT INTO webauthn_challenges (id, purpose, challenge, account_id, person, email, user_id, expires_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        (
            challenge_id, purpose, challenge, fields.get("account_id"), fields.get("person"), fields.get("email"),
            fields.get("user_id"), clock.seconds() + CHALLENGE_SECONDS,
        ),
    )
    return challenge_id


def take(conn: sqlite3.Connection, challenge_id: str, purpose: str) -> Challenge:
    """Each challenge answers once, for its own purpose, before it expires."""
    row = conn.execute(
        "DELETE FROM webauthn_challenges WHERE id = ? RETURNING purpose, challenge, account_id, person, email, user_id, expires_at",
        (challenge_id,),
    ).fetchone()
    if row is None or row["purpose"] != purpose or row["expires_at"] < clock.seconds():
        raise PasskeyRefused("That passkey request has expired. Try again.")
    return Challenge(row["purpose"], row["challenge"], row["account_id"], row["person"], row["email"], row["user_id"])


def registration_options(
    conn: sqlite3.Connection, rp_id: str, purpose: str, *, email: str, person: str, user_id: bytes,
    account_id: int | None = None, exclude: list[str] = (),
) -> tuple[str, dict]:
    options = generate_registration_options(
        rp_id=rp_id,
        rp_name=RP_NAME,
        user_name=email,
        user_id=user_id,
        user_display_name=person,
        authenticator_selection=AuthenticatorSelectionCriteria(
            resident_key=ResidentKeyRequirement.REQUIRED, user_verification=UserVerificationRequirement.PREFERRED
        ),
        exclude_credentials=[PublicKeyCredentialDescriptor(id=_from_b64(c)) for c in exclude],
    )
    challenge_id = _store(conn, purpose, options.challenge, account_id=account_id, person=person, email=email, user_id=user_id)
    return challenge_id, json.loads(options_to_json(options))


def authentication_options(conn: sqlite3.Connection, rp_id: str, purpose: str, account_id: int | None = None) -> tuple[str, dict]:
    options = generate_authentication_options(rp_id=rp_id, user_verification=UserVerificationRequirement.PREFERRED)
    challenge_id = _store(conn, purpose, options.challenge, account_id=account_id)
    return challenge_id, json.loads(options_to_json(options))


def _from_b64(text: str) -> bytes:
    from webauthn.helpers import base64url_to_bytes

    return base64url_to_bytes(text)


def verify_new(challenge: Challenge, credential: dict, rp_id: str, origins: list[str]) -> tuple[str, bytes, int]:
    """The new passkey's id, public key and sign count."""
    try:
        verified = verify_registration_response(
            credential=credential, expected_challenge=challenge.challenge, expected_rp_id=rp_id, expected_origin=origins
        )
    except (InvalidRegistrationResponse, InvalidJSONStructure, ValueError, KeyError, TypeError) as exc:
        raise PasskeyRefused("Not made: the passkey could not be checked.") from exc
    return bytes_to_base64url(verified.credential_id), verified.credential_public_key, verified.sign_count


def store(conn: sqlite3.Connection, account_id: int, credential_id: str, public_key: bytes, sign_count: int, label: str) -> None:
    try:
        conn.execute(
            "INSERT INTO passkeys (account_id, credential_id, public_key, sign_count, label) VALUES (?, ?, ?, ?, ?)",
            (account_id, credential_id, public_key, sign_count, label.strip()[:80] or "Passkey"),
        )
    except sqlite3.IntegrityError as exc:
        raise PasskeyTaken("Not made: that passkey is already registered here.") from exc


def verify_assertion(conn: sqlite3.Connection, challenge: Challenge, credential: dict, rp_id: str, origins: list[str]) -> int:
    """The account whose passkey signed the challenge."""
    try:
        parsed = parse_authentication_credential_json(json.dumps(credential))
    except (InvalidJSONStructure, ValueError, KeyError, TypeError) as exc:
        raise PasskeyRefused("Not signed in: the passkey could not be checked.") from exc
    row = conn.execute(
        "SELECT id, account_id, public_key, sign_count FROM passkeys WHERE credential_id = ?",
        (bytes_to_base64url(parsed.raw_id),),
    ).fetchone()
    if row is None:
        raise PasskeyRefused("Not signed in: this server does not know that passkey.")
    try:
        verified = verify_authentication_response(
            credential=parsed, expected_challenge=challenge.challenge, expected_rp_id=rp_id, expected_origin=origins,
            credential_public_key=row["public_key"], credential_current_sign_count=row["sign_count"],
        )
    except (InvalidAuthenticationResponse, ValueError) as exc:
        raise PasskeyRefused("Not signed in: the passkey could not be checked.") from exc
    conn.execute(
        "UPDATE passkeys SET sign_count = ?, last_used_at = datetime('now') WHERE id = ?", (verified.new_sign_count, row["id"])
    )
    return row["account_id"]


def credential_ids(conn: sqlite3.Connection, account_id: int) -> list[str]:
    return [r["credential_id"] for r in conn.execute("SELECT credential_id FROM passkeys WHERE account_id = ?", (account_id,))]
