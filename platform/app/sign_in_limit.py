"""Failed sign-ins are counted per name and per address; too many in a while are refused."""
from __future__ import annotations

import sqlite3
import time

WINDOW_SECONDS = 15 * 60
PER_NAME = 5
PER_ADDRESS = 30


def _keys(username: str, address: str | None) -> list[tuple[str, int]]:
    keys = [(f"name:{username.strip().lower()}", PER_NAME)]
    if address:
        keys.append((f"address:{address}", PER_ADDRESS))
    return keys


def blocked(conn: sqlite3.Connection, username: str, address: str | None) -> bool:
    since = time.time() - WINDOW_SECONDS
    conn.execute("DELETE FROM sign_in_failures WHERE at < ?", (since,))
    for key, limit in _keys(username, address):
        (count,) = conn.execute("SELECT count(*) FROM sign_in_failures WHERE key = ? AND at >= ?", (key, since)).fetchone()
        if count >= limit:
            return True
    return False


def record_failure(conn: sqlite3.Connection, username: str, address: str | None) -> None:
    now = time.time()
    conn.executemany("INSERT INTO sign_in_failures (key, at) VALUES (?, ?)", [(k, now) for k, _ in _keys(username, address)])


def forget(conn: sqlite3.Connection, username: str) -> None:
    conn.execute("DELETE FROM sign_in_failures WHERE key = ?", (f"name:{username.strip().lower()}",))
