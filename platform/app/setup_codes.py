"""The setup code that proves a person owns a server not on their computer.

`python -m app.cli setup-code` prints a new one; only its hash is kept."""
from __future__ import annotations

import re
import secrets
import sqlite3
from app import clock
from app.secrets_hash import same, token_hash

LIFETIME_SECONDS = 24 * 3600
# No 0/O or 1/I: the code is read off one screen and typed on another.
ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"


def normalise(code: str) -> str:
    return re.sub(r"[^A-Z0-9]", "", code.upper())


def issue(conn: sqlite3.Connection) -> str:
    """A new code; it replaces any earlier one, so only the last printed works."""
    plain = "".join(secrets.choice(ALPHABET) for _ in range(12))
    conn.execute("BEGIN IMMEDIATE")
    conn.execute("DELETE FROM setup_codes")
    conn.execute("INSERT INTO setup_codes (code_hash, expires_at) VALUES (?, ?)", (token_hash(plain), clock.seconds() + LIFETIME_SECONDS))
    conn.execute("COMMIT")
    return "-".join(plain[i : i + 4] for i in range(0, 12, 4))


def check(conn: sqlite3.Connection, code: str) -> bool:
    wanted = token_hash(normalise(code))
    rows = conn.execute("SELECT code_hash FROM setup_codes WHERE expires_at > ?", (clock.seconds(),)).fetchall()
    return any(same(row["code_hash"], wanted) for row in rows)


def spend(conn: sqlite3.Connection) -> None:
    conn.execute("DELETE FROM setup_codes")
