"""GET /api/catalog and /api/views: the kinds of thing known, counted on read, and saved views."""
from __future__ import annotations

import json
import sqlite3

from fastapi import APIRouter, Depends

from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/catalog")
def catalog(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    rows = conn.execute(
        """SELECT k.kind, k.plural, k.pack, k.says, k.declared,
                  (SELECT COUNT(*) FROM things t WHERE t.kind = k.kind) AS count
           FROM catalog_kinds k ORDER BY count DESC, k.kind"""
    )
    return [
        {"kind": r["kind"], "plural": r["plural"], "count": r["count"], "pack": r["pack"], "says": r["says"],
         "declared": bool(r["declared"])}
        for r in rows
    ]


def _view(r: sqlite3.Row) -> dict:
    view = {
        "id": r["id"], "kind": r["kind"], "name": r["name"], "filter": json.loads(r["filter"]),
        "text": r["text"], "layout": r["layout"],
    }
    if r["sort"]:
        view["sort"] = json.loads(r["sort"])
    if r["columns"]:
        view["columns"] = json.loads(r["columns"])
    if r["grp"]:
        view["group"] = r["grp"]
    return view


@router.get("/views")
def views(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    mine = (
        conn.execute("SELECT * FROM views WHERE owner = ? ORDER BY name", (who.name,)).fetchall() if who.name else []
    )
    shared = conn.execute("SELECT * FROM views WHERE owner = '' ORDER BY name").fetchall()
    return {"mine": [_view(r) for r in mine], "shared": [_view(r) for r in shared]}
