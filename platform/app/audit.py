"""The security record: sign-ins, refusals and every change to people and
authority, appended as they happen and read newest first."""
from __future__ import annotations

import sqlite3
import time

from app import clock

SHOWN = 200


def record(
    conn: sqlite3.Connection, kind: str, *, actor: str, workspace_id: int | None = None, username: str | None = None,
    why: str | None = None, address: str | None = None,
) -> None:
    conn.execute(
        "INSERT INTO audit (workspace_id, at, actor, kind, username, why, address) VALUES (?, ?, ?, ?, ?, ?, ?)",
        (workspace_id, clock.seconds(), actor, kind, username, why, address),
    )


def newest(conn: sqlite3.Connection, workspace_id: int | None) -> list[dict]:
    rows = conn.execute(
        "SELECT at, actor, kind, username, why, address FROM audit WHERE workspace_id IS ? ORDER BY id DESC LIMIT ?",
        (workspace_id, SHOWN),
    ).fetchall()
    return [{**dict(r), "at": iso(r["at"])} for r in rows]


def iso(at: float) -> str:
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(at))
