"""The organisation's standing watches, what they noticed, and the questions the platform asks people."""
from __future__ import annotations

import sqlite3
from typing import Literal

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel, Field

from app import clock
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

NOTIFICATIONS_SHOWN = 30
# The page marks what it shows; a longer list is no person's doing.
NOTIFICATIONS_READ_AT_ONCE = 1000


def _who(who: Viewer, by: str | None) -> str:
    return who.name or (by or "").strip() or "someone"


@router.get("/org/watches")
def watches(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    standing = conn.execute(
        "SELECT id, says, case_id, set_by, created_at FROM watches WHERE stopped_at IS NULL ORDER BY created_at DESC"
    )
    noticed = conn.execute(
        "SELECT id, watch_id, case_id, says, text, at, read_at IS NOT NULL AS read FROM notifications "
        "ORDER BY at DESC, id LIMIT ?",
        (NOTIFICATIONS_SHOWN,),
    )
    unread = conn.execute("SELECT COUNT(*) FROM notifications WHERE read_at IS NULL").fetchone()[0]
    return {
        "watches": [dict(r) for r in standing],
        "notifications": [dict(r, read=bool(r["read"])) for r in noticed],
        "unread": unread,
    }


class Stop(BaseModel):
    by: str | None = None


@router.post("/org/watches/{watch}/stop")
def stop_watch(
    watch: str, body: Stop | None = None, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    row = conn.execute("SELECT stopped_at FROM watches WHERE id = ?", (watch,)).fetchone()
    if row is None:
        raise HTTPException(404, "No such watch.")
    if row["stopped_at"] is None:
        conn.execute(
            "UPDATE watches SET stopped_at = ?, stopped_by = ? WHERE id = ? AND stopped_at IS NULL",
            (clock.iso(clock.now()), _who(who, body.by if body else None), watch),
        )
    return {"id": watch, "stopped": True}


class Read(BaseModel):
    ids: list[str] = Field(default_factory=list, max_length=NOTIFICATIONS_READ_AT_ONCE)
    by: str | None = None


@router.post("/org/notifications/read")
def read_notifications(
    body: Read | None = None, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)
) -> dict:
    """Marks the given notifications read; an empty list marks every unread one."""
    ids = body.ids if body else []
    at = clock.iso(clock.now())
    if ids:
        marks = ", ".join("?" for _ in ids)
        cur = conn.execute(f"UPDATE notifications SET read_at = ? WHERE read_at IS NULL AND id IN ({marks})", [at, *ids])
    else:
        cur = conn.execute("UPDATE notifications SET read_at = ? WHERE read_at IS NULL", (at,))
    return {"read": cur.rowcount}


@router.get("/org/questions")
def questions(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    rows = conn.execute(
        "SELECT id, says, why_asked, case_id, kind, subject_id, attribute, asked_at FROM questions "
        "WHERE answered_at IS NULL ORDER BY asked_at DESC, id"
    )
    return [dict(r) for r in rows]


class Answer(BaseModel):
    verdict: Literal["yes", "no"]
    value: str | None = Field(default=None, max_length=500)
    by: str | None = None


@router.post("/org/questions/{question}/answer")
def answer(
    question: str, body: Answer, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    row = conn.execute("SELECT answered_at FROM questions WHERE id = ?", (question,)).fetchone()
    if row is None:
        raise HTTPException(404, "No such question.")
    value = (body.value or "").strip() or None
    cur = conn.execute(
        "UPDATE questions SET answered_at = ?, verdict = ?, value = ?, answered_by = ? "
        "WHERE id = ? AND answered_at IS NULL",
        (clock.iso(clock.now()), body.verdict, value if body.verdict == "no" else None, _who(who, body.by), question),
    )
    if cur.rowcount == 0:
        raise HTTPException(409, {"message": "This question has already been answered.", "code": "answered"})
    return {"id": question, "verdict": body.verdict, "value": value if body.verdict == "no" else None}
