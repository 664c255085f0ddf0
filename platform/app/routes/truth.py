"""GET /api/truth and POST /api/truth/{subject}/{attribute}/stage: contested facts and their correction."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException

from app.access import Viewer, viewer
from app.db import connection
from app.knowledge.corrections import stage
from app.knowledge.truths import contested_facts

router = APIRouter()


@router.get("/truth")
def truths(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return [f.view() for f in contested_facts(conn)]


@router.post("/truth/{subject}/{attribute}/stage")
def stage_correction(subject: str, attribute: str, conn: sqlite3.Connection = Depends(connection),
                     who: Viewer = Depends(viewer)) -> dict:
    conn.execute("BEGIN IMMEDIATE")
    try:
        fact = next((f for f in contested_facts(conn) if f.subject_id == subject and f.attribute == attribute), None)
        if fact is None:
            raise HTTPException(404, "No contested fact has that subject and attribute.")
        result = stage(conn, fact, who.name or "someone")
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
    return result
