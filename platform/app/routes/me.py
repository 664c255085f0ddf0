"""GET /api/org/me and /api/usage/me: the organisation's settings a person's console follows, and
what that person's questions to the models cost."""
from __future__ import annotations

import sqlite3
from datetime import timedelta

from fastapi import APIRouter, Depends

from app import clock
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

DAYS = 30


def _setting(conn: sqlite3.Connection, key: str, default: str) -> str:
    row = conn.execute("SELECT value FROM org_settings WHERE key = ?", (key,)).fetchone()
    return row["value"] if row else default


@router.get("/org/me")
def org_me(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    voice = _setting(conn, "voice", "on_device")
    return {"person": who.name, "voice": voice if voice in ("off", "browser", "on_device") else "on_device"}


@router.get("/usage/me")
def usage_me(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    now = clock.now()
    month = clock.iso(now.replace(day=1, hour=0, minute=0, second=0))
    since = clock.iso(now - timedelta(days=DAYS))
    person = who.name or ""
    spent = conn.execute("SELECT COALESCE(SUM(cost_usd), 0) FROM model_calls WHERE person = ? AND at >= ?",
                         (person, month)).fetchone()[0]
    total = conn.execute(
        "SELECT COUNT(*), COALESCE(SUM(COALESCE(input_tokens, tokens)), 0), COALESCE(SUM(COALESCE(output_tokens, 0)), 0) "
        "FROM model_calls WHERE person = ? AND at >= ?", (person, since)).fetchone()
    budget_text = _setting(conn, "assistant_budget_usd", "")
    budget = float(budget_text) if budget_text else None
    by_day = conn.execute(
        "SELECT substr(at, 1, 10) AS day, ROUND(SUM(cost_usd), 6) AS cost_usd, SUM(tokens) AS tokens FROM model_calls "
        "WHERE person = ? AND at >= ? GROUP BY day ORDER BY day", (person, since))
    by_task = conn.execute(
        "SELECT task AS key, ROUND(SUM(cost_usd), 6) AS cost_usd, COUNT(*) AS calls, SUM(tokens) AS tokens "
        "FROM model_calls WHERE person = ? AND at >= ? GROUP BY task ORDER BY cost_usd DESC", (person, since))
    return {
        "month": {"cost_usd": round(spent, 6), "budget_usd": budget,
                  "left_usd": max(0.0, round(budget - spent, 6)) if budget is not None else None},
        # Older calls keep one token figure: counted as input, as a question's text is most of it.
        "total": {"calls": total[0], "input_tokens": total[1], "output_tokens": total[2]},
        "days": DAYS,
        "by_day": [dict(r) for r in by_day],
        "by_task": [dict(r) for r in by_task],
    }
