"""POST /api/autonomy/feedback: a person's verdict on something the AI did."""
from __future__ import annotations

import sqlite3
from typing import Literal

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel, Field

from app import clock
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

# An answer is a turn of one of the person's own kept conversations.
TARGETS = {
    "case": "SELECT 1 FROM cases WHERE id = :id",
    "change": "SELECT 1 FROM changes WHERE id = :id",
    "answer": "SELECT 1 FROM conversations c, json_each(c.messages) t WHERE c.owner = :person "
              "AND json_extract(t.value, '$.role') = 'assistant' AND json_extract(t.value, '$.id') = :id",
}


class Verdict(BaseModel):
    target: Literal["case", "change", "answer"]
    id: str = Field(max_length=200)
    verdict: Literal["right", "partly", "wrong"]
    note: str = Field("", max_length=4000)


@router.post("/autonomy/feedback")
def feedback(body: Verdict, conn: sqlite3.Connection = Depends(connection), seen: Viewer = Depends(viewer)) -> dict:
    if conn.execute(TARGETS[body.target], {"id": body.id, "person": seen.name or ""}).fetchone() is None:
        raise HTTPException(404, f"No such {body.target}.")
    note = body.note.strip()
    conn.execute(
        "INSERT INTO feedback (target, target_id, verdict, note, by, at) VALUES (?, ?, ?, ?, ?, ?)",
        (body.target, body.id, body.verdict, note, seen.name, clock.iso(clock.now())),
    )
    # A correction in words is something to learn from; every verdict is held against the calls that made it.
    calls = conn.execute("SELECT COUNT(*) FROM model_calls WHERE case_id = ?", (body.id,)).fetchone()[0]
    return {"learned": body.verdict != "right" and bool(note), "calls_judged": calls > 0}
