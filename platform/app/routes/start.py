"""GET /api/start: what the organisation chose to start with."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/start")
def start(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    chosen = [r["item"] for r in conn.execute("SELECT item FROM start_choices ORDER BY position")]
    return {"state": {"chosen": chosen}}
