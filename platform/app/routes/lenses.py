"""GET /api/lenses: the lenses the screens can read through."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/lenses")
def lenses(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return [dict(r) for r in conn.execute("SELECT id, label, says FROM lenses ORDER BY position, id")]
