"""Accounts: passwords and recovery codes are kept only as vostrelane_native hashes."""
from __future__ import annotations

import functools
import sqlite3
from dataclasses import dataclass

import vostrelane_native as native


@dataclass(frozen=True)
class Account:
    id: int
    username: str
    person: str


def create(conn: sqlite3.Connection, username: str, person: str, password: str) -> Account:
    stored = native.auth_hash_password(password)
    cur = conn.execute(
        "INSERT INTO accounts (username, person, password_hash) VALUES (?, ?, ?)", (username, person, stored)
    )
    assert cur.lastrowid is not None  # an INSERT into a rowid table always sets it
    return Account(cur.lastrowid, username, person)


def check_password(conn: sqlite3.Connection, username: str, password: str) -> Account | None:
    """The account when the password matches; moves an old hash to today's parameters."""
    row = conn.execute("SELECT id, username, person, password_hash FROM accounts WHERE username = ?", (username,)).fetchone()
    if row is None:
        # Spend the same effort as a real check, so timing does not tell
        # which usernames exist.
        native.auth_verify_password(password, _dummy_hash())
        return None
    if not native.auth_verify_password(password, row["password_hash"]):
        return None
    if native.auth_needs_rehash(row["password_hash"]):
        set_password(conn, row["id"], password)
    return Account(row["id"], row["username"], row["person"])


def set_password(conn: sqlite3.Connection, account_id: int, password: str) -> None:
    conn.execute("UPDATE accounts SET password_hash = ? WHERE id = ?", (native.auth_hash_password(password), account_id))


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
def _dummy_hash() -> str:
    """A valid hash of a random password, made once, for checks of unknown names."""
    return native.auth_hash_password(native.recovery_codes(1)[0])
