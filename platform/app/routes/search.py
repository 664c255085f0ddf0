"""GET /api/console/search: things found by their name or any name a tool gives them."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app.access import Viewer, viewer
from app.db import connection
from app.routes.work import like_pattern

router = APIRouter()

LIMIT = 20


@router.get("/console/search")
def search(q: str = "", conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    text = q.strip()
    if len(text) < 2:
        return {"query": text, "things": []}
    pattern = like_pattern(text)
    rows = conn.execute(
        """SELECT t.id, t.kind, t.name,
                  CASE WHEN t.name LIKE :pattern ESCAPE '\\' THEN NULL
                       ELSE (SELECT n.alias FROM thing_names n
                             WHERE n.thing_id = t.id AND n.alias LIKE :pattern ESCAPE '\\' ORDER BY n.alias LIMIT 1)
                  END AS matched
           FROM things t
           WHERE t.name LIKE :pattern ESCAPE '\\'
              OR EXISTS (SELECT 1 FROM thing_names n WHERE n.thing_id = t.id AND n.alias LIKE :pattern ESCAPE '\\')
           ORDER BY (t.name LIKE :prefix ESCAPE '\\') DESC, t.name LIMIT :limit""",
        {"pattern": pattern, "prefix": pattern[1:], "limit": LIMIT},
    )
    return {"query": text, "things": [dict(r) for r in rows]}
