"""GET /api/problems: chronic problems, found on read: a place with incidents on at least
3 distinct days of the last 7, the days counted as dates in the operators' time zone."""
from __future__ import annotations

import sqlite3
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

from fastapi import APIRouter, Depends

from app import clock
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

WINDOW_DAYS = 7
CHRONIC_ON_DAYS = 3
LOCAL = ZoneInfo("Africa/Johannesburg")


def local_day(at: str) -> str:
    return datetime.fromisoformat(at.replace("Z", "+00:00")).astimezone(LOCAL).date().isoformat()


def chronic(conn: sqlite3.Connection) -> list[dict]:
    today = clock.now().astimezone(LOCAL).date()
    first_day = today - timedelta(days=WINDOW_DAYS - 1)
    since = datetime.combine(first_day, datetime.min.time(), LOCAL)
    places: dict[str, list[sqlite3.Row]] = {}
    for c in conn.execute(
        """SELECT about_id, opened_at, incident_type FROM cases
           WHERE about_id IS NOT NULL AND opened_by != 'work' AND opened_at >= ? ORDER BY opened_at""",
        (clock.iso(since),),
    ):
        places.setdefault(c["about_id"], []).append(c)
    names = {r["id"]: r for r in conn.execute("SELECT id, kind, name FROM things")}
    found = []
    for place, cases in places.items():
        days = sorted({local_day(c["opened_at"]) for c in cases})
        if len(days) < CHRONIC_ON_DAYS or place not in names:
            continue
        found.append({
            "subject": place, "name": names[place]["name"], "kind": names[place]["kind"],
            "recorded_at": cases[-1]["opened_at"], "window_days": WINDOW_DAYS, "days": days,
            "incidents": len(cases), "incident_types": sorted({c["incident_type"] for c in cases if c["incident_type"]}),
        })
    found.sort(key=lambda p: (-len(p["days"]), -p["incidents"], p["name"]))
    return found


@router.get("/problems")
def problems(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return chronic(conn)
