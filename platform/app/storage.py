"""The workspace's storage, every figure derived on read: what is used, what is
set, what is recommended and whether the use is over the allocation."""
from __future__ import annotations

import json
import math
import sqlite3

from app import clock

GROWTH_DAYS = 90


def _used(measure: sqlite3.Row | None) -> float:
    return sum(json.loads(measure["tables_mb"]).values()) + measure["images_mb"] if measure else 0.0


def view(conn: sqlite3.Connection) -> dict:
    setting = conn.execute("SELECT allocated_mb, ceiling_mb, auto_grow FROM storage WHERE id = 1").fetchone()
    last, before = (conn.execute("SELECT * FROM storage_measures ORDER BY at DESC, id DESC LIMIT 2").fetchall() + [None, None])[:2]
    used = _used(last)
    weeks = (clock.parse(last["at"]) - clock.parse(before["at"])).total_seconds() / 604800 if last and before else 0
    growth = max(0.0, (used - _used(before)) / weeks) if weeks > 0 else 0.0
    # What waits to be installed: items asked for or approved and not there yet.
    (installs,) = conn.execute(
        "SELECT COALESCE(SUM(install_mb), 0) FROM store_items i WHERE installed = 0 AND EXISTS"
        " (SELECT 1 FROM store_requests r WHERE r.item = i.id AND r.status IN ('waiting', 'approved'))"
    ).fetchone()
    history = conn.execute("SELECT * FROM storage_history ORDER BY at DESC, id DESC").fetchall()
    requests = conn.execute("SELECT * FROM storage_requests ORDER BY at DESC, id DESC").fetchall()
    allocated = setting["allocated_mb"] if setting else 0
    return {
        "used_mb": round(used, 1),
        "allocated_mb": allocated,
        "recommended_mb": math.ceil(used + installs + growth * GROWTH_DAYS / 7),
        "ceiling_mb": setting["ceiling_mb"] if setting else 0,
        "auto_grow": bool(setting and setting["auto_grow"]),
        "over": used > allocated,
        "measured": {
            "at": last["at"] if last else None,
            "growth_mb_per_week": round(growth, 1),
            "tables_mb": json.loads(last["tables_mb"]) if last else {},
            "images_mb": last["images_mb"] if last else 0,
        },
        "history": [
            {"from_mb": h["from_mb"], "to_mb": h["to_mb"], "automatic": bool(h["automatic"]), "by": h["by"],
             "why": h["why"], "at": h["at"]}
            for h in history
        ],
        "requests": [
            {"id": r["id"], "by": r["by"], "what": f"{r['mb']} MB of storage", "mb": r["mb"], "why": r["why"],
             "at": r["at"], "status": r["status"], "decided_by": r["decided_by"]}
            for r in requests
        ],
    }


def allocate(conn: sqlite3.Connection, mb: int, by: str | None, why: str, *, auto_grow: bool | None = None) -> None:
    """Sets the allocation and records the step; the caller checks the bounds."""
    (before,) = conn.execute("SELECT allocated_mb FROM storage WHERE id = 1").fetchone()
    conn.execute(
        "UPDATE storage SET allocated_mb = ?, auto_grow = COALESCE(?, auto_grow) WHERE id = 1",
        (mb, None if auto_grow is None else int(auto_grow)),
    )
    conn.execute(
        "INSERT INTO storage_history (from_mb, to_mb, automatic, by, why, at) VALUES (?, ?, 0, ?, ?, ?)",
        (before, mb, by, why, clock.iso(clock.now())),
    )
