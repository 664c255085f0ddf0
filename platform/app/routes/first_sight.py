"""GET /api/first-sight: what the connected tools know together."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app.access import Viewer, viewer
from app.db import connection
from app.knowledge.first_sight import first_sight

router = APIRouter()


@router.get("/first-sight")
def first_sight_route(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return first_sight(conn)
