"""GET /api/pulse: one stream of what happened across the spaces, newest first."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Query

from app.access import Viewer, viewer
from app.db import connection
from app.knowledge.pulse import KINDS, pulse

router = APIRouter()


@router.get("/pulse")
def pulse_route(
    kinds: str = "",
    lens: str | None = None,
    days: int = Query(14, ge=1, le=90),
    limit: int = Query(200, ge=1, le=1000),
    tool: str | None = None,
    conn: sqlite3.Connection = Depends(connection),
    _: Viewer = Depends(viewer),
) -> dict:
    wanted = {k.strip() for k in kinds.split(",") if k.strip()}
    if wanted - set(KINDS):
        raise HTTPException(422, f"The kinds are some of {', '.join(KINDS)}.")
    if lens and not conn.execute("SELECT 1 FROM lenses WHERE id = ?", (lens,)).fetchone():
        raise HTTPException(404, "No lens has that id.")
    return pulse(conn, days=days, limit=limit, kinds=wanted or None, lens=lens, tool=tool or None)
