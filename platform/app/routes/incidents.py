"""The incident desk's routes: the incident list and detail, where a case belongs, held
engagements, drafts waiting for a person and the shift briefing."""
from __future__ import annotations

import json
import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Query
from pydantic import BaseModel, Field

from app import case_focus, clock, incidents
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


def _case(conn: sqlite3.Connection, case_id: str) -> sqlite3.Row:
    row = incidents.case_row(conn, case_id)
    if row is None:
        raise HTTPException(404, "No such case.")
    return row


@router.get("/console/cases")
def cases(hours: float = Query(72, ge=0, le=24 * 365), conn: sqlite3.Connection = Depends(connection),
          who: Viewer = Depends(viewer)) -> list[dict]:
    return case_focus.mark(conn, who.name, incidents.summaries(conn, hours))


@router.get("/console/cases/{case_id}")
def case(case_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return incidents.detail(conn, _case(conn, case_id))


@router.get("/console/cases/{case_id}/space")
def space(case_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    if conn.execute("SELECT 1 FROM security_cases WHERE id = ?", (case_id,)).fetchone():
        return {"space": "security"}
    row = _case(conn, case_id)
    if conn.execute("SELECT 1 FROM work_items WHERE case_id = ?", (case_id,)).fetchone() or row["opened_by"] == "work":
        return {"space": "work"}
    return {"space": "network"}


@router.get("/cases/{case_id}/engagements")
def engagements(case_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    _case(conn, case_id)
    return [
        {"engagement": e["engagement"], "party": e["party"], "decision": e["decision"], "gaps": json.loads(e["gaps"]), "why": e["why"]}
        for e in conn.execute("SELECT * FROM held_engagements WHERE case_id = ? ORDER BY engagement, party", (case_id,))
    ]


class DraftApproval(BaseModel):
    by: str | None = Field(None, max_length=200)
    text: str | None = Field(None, max_length=20000)


@router.post("/console/drafts/{draft_id}/approve")
def approve_draft(draft_id: str, body: DraftApproval, conn: sqlite3.Connection = Depends(connection),
                  seen: Viewer = Depends(viewer)) -> dict:
    person = seen.name or (body.by or "").strip()
    if not person:
        raise HTTPException(422, "Say who approves it: a name is needed.")
    if body.text is not None and not body.text.strip():
        raise HTTPException(422, "The message is empty.")
    conn.execute("BEGIN IMMEDIATE")
    try:
        draft = conn.execute("SELECT * FROM drafts WHERE id = ?", (draft_id,)).fetchone()
        if draft is None:
            raise HTTPException(404, "No such draft.")
        if draft["approved_at"] is not None:
            raise HTTPException(409, "This draft was approved already.")
        conn.execute("UPDATE drafts SET approved_at = ?, approved_by = ?, approved_text = ? WHERE id = ?",
                     (clock.iso(clock.now()), person, body.text, draft_id))
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
    # Writing to the ticket desk is off in this world: the approval is kept, nothing is sent.
    return {"sent": False, "why": "writing to the ticketing tool is switched off"}


@router.get("/handover")
def handover(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return incidents.handover(conn)
