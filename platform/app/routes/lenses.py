"""GET /api/lenses and /api/lenses/{lens}: the lenses the screens can read through, and what one measures."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException

from app.access import Viewer, viewer
from app.db import connection
from app.lens_measures import MEASURES

router = APIRouter()


@router.get("/lenses")
def lenses(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return [dict(r) for r in conn.execute("SELECT id, label, says FROM lenses ORDER BY position, id")]


@router.get("/lenses/{lens}")
def lens(lens: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    row = conn.execute("SELECT id, label, says FROM lenses WHERE id = ?", (lens,)).fetchone()
    measure = MEASURES.get(lens)
    if row is None or measure is None:
        raise HTTPException(404, "No lens is called that.")
    return {**dict(row), "measures": measure(conn)}
