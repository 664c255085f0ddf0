"""GET /api/graph/{entity}: what the knowledge layer links around one thing."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Query

from app.access import Viewer, viewer
from app.db import connection
from app.knowledge.relations import around

router = APIRouter()


@router.get("/graph/{entity:path}")
def graph(entity: str, depth: int = Query(2, ge=1, le=3), limit: int = Query(120, ge=1, le=500),
          conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    found = around(conn, entity, depth, limit)
    if found is None:
        raise HTTPException(404, "No such thing is known.")
    return found
