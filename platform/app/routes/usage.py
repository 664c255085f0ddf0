"""GET /api/usage?days=7|30|90: what everyone's questions and the Dedurar's own work cost."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException

from app import clock
from app.abilities import require
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

PERIODS = (7, 30, 90)
DEDURAR = "agent:dedurar"  # calls no person asked for: the Dedurar's own work, one line
TOKENS = "COUNT(*) AS calls, COALESCE(SUM(COALESCE(input_tokens, tokens)), 0) AS input_tokens, " \
         "COALESCE(SUM(COALESCE(output_tokens, 0)), 0) AS output_tokens, ROUND(COALESCE(SUM(cost_usd), 0), 6) AS cost_usd"


def grouped(conn: sqlite3.Connection, key: str, since: str, top: int) -> list[dict]:
    # `key` is one of this module's own column expressions, never a request's.
    return [dict(r) for r in conn.execute(
        f"SELECT {key} AS key, {TOKENS} FROM model_calls WHERE at >= ? GROUP BY 1 ORDER BY cost_usd DESC, key LIMIT ?",
        (since, top))]


@router.get("/usage", dependencies=[Depends(require("view_usage"))])
def usage(days: int, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    if days not in PERIODS:
        raise HTTPException(422, "The period is 7, 30 or 90 days.")
    since = clock.ago(days=days)
    total = conn.execute(f"SELECT {TOKENS} FROM model_calls WHERE at >= ?", (since,)).fetchone()
    return {
        "days": days,
        "total": {k: total[k] for k in ("cost_usd", "calls", "input_tokens", "output_tokens")},
        "by_person": grouped(conn, f"COALESCE(person, '{DEDURAR}')", since, 20),
        "by_task": grouped(conn, "task", since, 10),
        "by_model": grouped(conn, "model", since, 6),
    }
