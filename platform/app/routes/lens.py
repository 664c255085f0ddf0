"""A person's own view: GET /api/org/lens, POST /api/org/lens and POST /api/org/lens/reset.

The person is the session's; `by` names them only where nobody signs in (app.access)."""
from __future__ import annotations

import sqlite3

from typing import Any

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel

from app import lens
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


class SavedView(BaseModel):
    by: str | None = None  # read only where nobody signs in; a session names the person
    lens: dict[str, Any]


@router.get("/org/lens")
def personal_view(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    """The person's own view, or the standard view for someone without one (or unnamed)."""
    return lens.read(conn, who.name)


@router.post("/org/lens/reset")
def back_to_standard(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    if not who.name:
        raise HTTPException(400, "Say who you are first: sign in, or give your name as by.")
    return lens.reset(conn, who.name)


@router.post("/org/lens")
def save_view(body: SavedView, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    """Saves the person's own view; the session's person owns it, whatever `by` says."""
    person = who.name or (body.by or "").strip()
    if not person:
        raise HTTPException(400, "Say who you are first: sign in, or give your name as by.")
    known = {"focus", "order", "density", "notes"}
    if unknown := sorted(set(body.lens) - known):
        raise HTTPException(422, f"A view has no part {unknown[0]!r}; it has focus, order, density and notes.")
    try:
        return lens.write(conn, person[:200], body.lens)
    except ValueError as exc:
        raise HTTPException(422, str(exc)) from exc
