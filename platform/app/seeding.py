"""Helpers of the seed modules: lay an area once, insert rows given as dicts."""
from __future__ import annotations

import sqlite3
import uuid
from collections.abc import Callable, Iterable, Mapping
from typing import Any

from app import clock

_NAMESPACE = uuid.UUID("6f1c2b0e-4d7a-4c55-9a43-0b1f5a6c7d21")


def stable_id(name: str) -> str:
    """A UUID that is the same at every start for the same seed name."""
    return str(uuid.uuid5(_NAMESPACE, name))


def once(conn: sqlite3.Connection, area: str, lay: Callable[[sqlite3.Connection], None]) -> bool:
    """Lays an area's rows in one transaction unless it was laid before; True when it ran.

    The check is made inside the write transaction, so a second process that
    seeds at the same time waits and then finds the area laid."""
    conn.execute("BEGIN IMMEDIATE")
    try:
        if conn.execute("SELECT 1 FROM seeded_areas WHERE area = ?", (area,)).fetchone():
            conn.execute("COMMIT")
            return False
        lay(conn)
        conn.execute("INSERT INTO seeded_areas (area, seeded_at) VALUES (?, ?)", (area, clock.iso(clock.now())))
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
    return True


def insert(conn: sqlite3.Connection, table: str, rows: Iterable[Mapping[str, Any]]) -> None:
    # Table and column names come from the seed modules' own constants, never from a request.
    for row in rows:
        columns = ", ".join(row)
        marks = ", ".join("?" for _ in row)
        conn.execute(f"INSERT OR IGNORE INTO {table} ({columns}) VALUES ({marks})", tuple(row.values()))
