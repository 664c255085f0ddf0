"""GET /api/problems: chronic problems, found on read from the cases of the last 30 days."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app import clock
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

WINDOW_DAYS = 30
CHRONIC_AT = 3  # incidents about one thing within the window


@router.get("/problems")
def problems(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    since = clock.ago(days=WINDOW_DAYS)
    subjects = conn.execute(
        """SELECT c.about_id, t.name, t.kind, COUNT(*) AS incidents, MAX(c.opened_at) AS last
           FROM cases c JOIN things t ON t.id = c.about_id
           WHERE c.opened_at >= ? GROUP BY c.about_id HAVING COUNT(*) >= ? ORDER BY incidents DESC, last DESC""",
        (since, CHRONIC_AT),
    ).fetchall()
    found = []
    for s in subjects:
        cases = conn.execute(
            "SELECT opened_at, incident_type FROM cases WHERE about_id = ? AND opened_at >= ? ORDER BY opened_at",
            (s["about_id"], since),
        ).fetchall()
        found.append(
            {
                "subject": s["about_id"],
                "name": s["name"],
                "kind": s["kind"],
                "recorded_at": s["last"],
                "window_days": WINDOW_DAYS,
                "days": sorted({c["opened_at"][:10] for c in cases}),
                "incidents": s["incidents"],
                "incident_types": sorted({c["incident_type"] for c in cases if c["incident_type"]}),
            }
        )
    return found
