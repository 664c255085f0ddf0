"""GET /api/knowledge/entities/{id}: one thing of the world by its id, with the name to show."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException

from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/knowledge/entities/{entity_id}")
def entity(entity_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    found = conn.execute("SELECT id, kind, name FROM things WHERE id = ?", (entity_id,)).fetchone()
    if found is None:
        raise HTTPException(404, "No such thing.")
    aliases = [dict(r) for r in conn.execute("SELECT alias, tool FROM thing_names WHERE thing_id = ? ORDER BY tool, alias", (entity_id,))]
    return {"id": found["id"], "kind": found["kind"], "display_name": found["name"], "aliases": aliases}
