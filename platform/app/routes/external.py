"""What is happening near the network: GET /api/external/advisories, POST /api/external/reports."""
from __future__ import annotations

import sqlite3
from typing import Any

from fastapi import APIRouter, Body, Depends, HTTPException

from app import advisories
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/external/advisories")
def listed(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return advisories.listed(conn)


@router.post("/external/reports", status_code=201)
def report(
    body: dict[str, Any] = Body(...), conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    """A person's report; with a session the reporter is the session's person, else the body's `by`."""
    person = who.name or " ".join(str(body.get("by") or "").split())[: advisories.NAME_MAX]
    if not person:
        raise HTTPException(400, "Say who you are: sign in, or give your name.")
    try:
        return advisories.report(conn, body, person)
    except advisories.Refused as refused:
        raise HTTPException(422, str(refused)) from None
