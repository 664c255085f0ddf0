"""The authenticator app as a second factor: its secret is kept sealed to the
platform's key pair (bound to the account), a code is accepted once and never
for a step at or before the last one used, and recovery codes stand in for it."""
from __future__ import annotations

import sqlite3
from pathlib import Path

import vostrelane_native as native

from app import accounts, clock, platform_key

ISSUER = "Vostrelane"


def _aad(account_id: int) -> bytes:
    return f"account:{account_id}:totp".encode()


def seal(data_dir: Path, account_id: int, secret: str) -> bytes:
    return platform_key.seal(data_dir, secret.encode("ascii"), _aad(account_id))


def _open(data_dir: Path, account_id: int, sealed: bytes) -> str:
    return platform_key.open_sealed(data_dir, sealed, _aad(account_id)).decode("ascii")


def begin(conn: sqlite3.Connection, data_dir: Path, account_id: int, username: str) -> dict:
    """A new secret waiting for its first code; the current one (if any) stays until then."""
    secret = native.totp_new_secret()
    conn.execute("UPDATE accounts SET mfa_pending_secret = ? WHERE id = ?", (seal(data_dir, account_id, secret), account_id))
    return {"qr_svg": native.qr_svg(native.totp_uri(secret, ISSUER, username)), "secret": secret}


def confirm(conn: sqlite3.Connection, data_dir: Path, account_id: int, code: str) -> list[str] | None:
    """The waiting secret becomes the account's when the code is right; answers new recovery codes."""
    (pending,) = conn.execute("SELECT mfa_pending_secret FROM accounts WHERE id = ?", (account_id,)).fetchone()
    if pending is None:
        return None
    step = native.totp_verify(_open(data_dir, account_id, pending), code, int(clock.seconds()))
    if step is None:
        return None
    conn.execute(
        "UPDATE accounts SET mfa_secret = mfa_pending_secret, mfa_pending_secret = NULL, mfa_enrolled_at = ?,"
        " mfa_last_step = ? WHERE id = ?",
        (clock.seconds(), step, account_id),
    )
    return accounts.issue_recovery_codes(conn, account_id)


def enrolled(conn: sqlite3.Connection, account_id: int) -> bool:
    row = conn.execute("SELECT mfa_enrolled_at FROM accounts WHERE id = ?", (account_id,)).fetchone()
    return row is not None and row["mfa_enrolled_at"] is not None


def check_code(conn: sqlite3.Connection, data_dir: Path, account_id: int, code: str) -> bool:
    """Whether the code is the app's for now, not used before; the step is kept when it is."""
    row = conn.execute("SELECT mfa_secret, mfa_last_step FROM accounts WHERE id = ?", (account_id,)).fetchone()
    if row is None or row["mfa_secret"] is None:
        return False
    step = native.totp_verify(_open(data_dir, account_id, row["mfa_secret"]), code, int(clock.seconds()), row["mfa_last_step"])
    if step is None:
        return False
    # Only a later step moves it on: two right answers at once cannot both pass.
    moved = conn.execute(
        "UPDATE accounts SET mfa_last_step = ? WHERE id = ? AND (mfa_last_step IS NULL OR mfa_last_step < ?)",
        (step, account_id, step),
    )
    return moved.rowcount == 1


def check(conn: sqlite3.Connection, data_dir: Path, account_id: int, code: str | None, recovery_code: str | None) -> str | None:
    """"code" or "recovery_code" for whichever answered right, else None."""
    if code and check_code(conn, data_dir, account_id, code):
        return "code"
    if recovery_code and accounts.use_recovery_code(conn, account_id, recovery_code):
        return "recovery_code"
    return None


def remove(conn: sqlite3.Connection, account_id: int) -> None:
    conn.execute(
        "UPDATE accounts SET mfa_secret = NULL, mfa_pending_secret = NULL, mfa_enrolled_at = NULL, mfa_last_step = NULL"
        " WHERE id = ?",
        (account_id,),
    )
    conn.execute("DELETE FROM recovery_codes WHERE account_id = ?", (account_id,))


def codes_left(conn: sqlite3.Connection, account_id: int) -> int:
    (n,) = conn.execute(
        "SELECT count(*) FROM recovery_codes WHERE account_id = ? AND used_at IS NULL", (account_id,)
    ).fetchone()
    return n
