"""GET /api/event-patterns and POST /api/event-patterns/{shape_key}/reading: learned log patterns."""
from __future__ import annotations

import re
import sqlite3
from typing import Literal

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel, Field

from app import clock
from app.access import Viewer, viewer
from app.db import connection
from app.knowledge import patterns as learned

router = APIRouter()

SNAKE = re.compile(r"^[a-z][a-z0-9]*(?:_[a-z0-9]+)*$")


class Reading(BaseModel):
    state: Literal["raise", "clear", "info"]
    event_type: Literal[learned.EVENT_TYPES]  # type: ignore[valid-type]
    probable_cause: str = Field(max_length=80)
    severity: Literal[learned.SEVERITIES]  # type: ignore[valid-type]
    impact: Literal[learned.IMPACTS]  # type: ignore[valid-type]
    scope: Literal[learned.SCOPES]  # type: ignore[valid-type]
    by: str | None = Field(default=None, max_length=120)
    note: str = Field(default="", max_length=2000)


@router.get("/event-patterns")
def event_patterns(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return learned.patterns(conn)


@router.post("/event-patterns/{shape_key}/reading")
def teach(shape_key: str, body: Reading, conn: sqlite3.Connection = Depends(connection),
          who: Viewer = Depends(viewer)) -> dict:
    if shape_key not in learned.reader.shapes(conn):
        raise HTTPException(404, "No pattern has that key.")
    if not SNAKE.match(body.probable_cause):
        raise HTTPException(422, "Write the probable cause in snake_case, e.g. fan_failure.")
    person = (who.name or body.by or "").strip()
    if not person:
        raise HTTPException(422, "Say who you are: a person's reading carries their name.")
    conn.execute(
        """INSERT INTO pattern_readings (shape_key, by, by_model, state, event_type, probable_cause, severity, impact,
                                         scope, explanation, at) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)""",
        (shape_key, f"human:{person}", body.state, body.event_type, body.probable_cause, body.severity, body.impact,
         body.scope, body.note.strip(), clock.iso(clock.now())),
    )
    return next(p for p in learned.patterns(conn) if p["shape_key"] == shape_key)
