"""A person's own view: GET /api/org/lens and POST /api/org/lens/reset.

The person is the session's; `by` names them only where nobody signs in (app.access)."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException

from app import lens
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/org/lens")
def personal_view(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    """The person's own view, or the standard view for someone without one (or unnamed)."""
    return lens.read(conn, who.name)


@router.post("/org/lens/reset")
def back_to_standard(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    if not who.name:
        raise HTTPException(400, "Say who you are first: sign in, or give your name as by.")
    return lens.reset(conn, who.name)
