"""Work items: cases of the work space that the worker plans with a person, step by step."""
from __future__ import annotations

import json
import sqlite3

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel, Field

from app import clock
from app.access import Viewer, viewer
from app.db import connection
from app.seeding import stable_id

router = APIRouter()

WAITING_STEPS = ("proposed", "awaiting_approval")


def _item(conn: sqlite3.Connection, item_id: str) -> sqlite3.Row:
    row = conn.execute(
        """SELECT c.*, w.opened_by AS principal, w.understanding, w.asked, w.ask, w.episode, t.name AS about_name,
                  t.kind AS about_kind
           FROM work_items w JOIN cases c ON c.id = w.case_id LEFT JOIN things t ON t.id = c.about_id
           WHERE w.case_id = ?""",
        (item_id,),
    ).fetchone()
    if row is None:
        raise HTTPException(404, "No such work item.")
    return row


def _in_transaction(conn: sqlite3.Connection, action) -> None:
    conn.execute("BEGIN IMMEDIATE")
    try:
        action()
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise


@router.get("/work/item/{item_id}")
def item(item_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    row = _item(conn, item_id)
    steps = conn.execute(
        """SELECT s.*, ch.status AS change_status FROM work_steps s LEFT JOIN changes ch ON ch.id = s.change_id
           WHERE s.case_id = ? ORDER BY s.position, s.id""",
        (item_id,),
    )
    return {
        "title": row["title"], "status": row["status"], "opened_at": row["opened_at"], "opened_by": row["principal"],
        "about": {"id": row["about_id"], "name": row["about_name"], "kind": row["about_kind"]} if row["about_name"] else None,
        "understanding": row["understanding"], "asked": row["asked"], "ask": bool(row["ask"]),
        "thread": [
            {"asked": t["asked"]} if t["asked"] is not None else {"answered": t["answered"], "by": t["by"]}
            for t in conn.execute("SELECT * FROM work_thread WHERE case_id = ? ORDER BY id", (item_id,))
        ],
        "may_answer": row["status"] != "resolved",
        "steps": [
            {"says": s["says"], "action": s["action"], "why": s["why"], "status": s["change_status"] or s["status"],
             "change_id": s["change_id"]}
            for s in steps
        ],
        "lessons": [dict(l) for l in conn.execute("SELECT subject_name, text FROM work_lessons WHERE case_id = ?", (item_id,))],
        "episode": json.loads(row["episode"]) if row["episode"] else None,
        "refused": [dict(r) for r in conn.execute("SELECT action, why FROM work_refusals WHERE case_id = ?", (item_id,))],
    }


class Answer(BaseModel):
    text: str = Field("", max_length=8000)


@router.post("/work/item/{item_id}/answer")
def answer(item_id: str, body: Answer, conn: sqlite3.Connection = Depends(connection), seen: Viewer = Depends(viewer)) -> dict:
    text = body.text.strip()
    if not text:
        raise HTTPException(422, "Say what the AI should know or do.")
    row = _item(conn, item_id)
    if row["status"] == "resolved":
        raise HTTPException(409, "This work item is done.")

    def plan_again() -> None:
        now = clock.iso(clock.now())
        conn.execute("INSERT INTO work_thread (case_id, answered, by, at) VALUES (?, ?, ?, ?)", (item_id, text, seen.name, now))
        # What already ran is kept; the steps still waiting give way to the new plan.
        conn.execute(
            f"""DELETE FROM work_steps WHERE case_id = ? AND status IN ({",".join("?" for _ in WAITING_STEPS)})
                AND (change_id IS NULL OR change_id IN (SELECT id FROM changes WHERE status IN ('proposed', 'awaiting_approval')))""",
            (item_id, *WAITING_STEPS),
        )
        top = conn.execute("SELECT COALESCE(MAX(position), 0) FROM work_steps WHERE case_id = ?", (item_id,)).fetchone()[0]
        conn.execute(
            "INSERT INTO work_steps (case_id, position, says, action, why, status) VALUES (?, ?, ?, 'follow_instruction', ?, 'proposed')",
            (item_id, top + 1, f"Do as asked: {text}", "The person's answer changes the plan."),
        )
        conn.execute("UPDATE work_items SET ask = 0 WHERE case_id = ?", (item_id,))

    _in_transaction(conn, plan_again)
    return item(item_id, conn)


@router.post("/work/item/{item_id}/close")
def close(item_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    row = _item(conn, item_id)
    if row["status"] == "resolved":
        raise HTTPException(409, "This work item is done already.")
    conn.execute("UPDATE cases SET status = 'resolved', phase = 'closed', resolved_at = ? WHERE id = ?",
                 (clock.iso(clock.now()), item_id))
    return item(item_id, conn)


@router.post("/work/cases/{case_id}")
def give_to_the_ai(case_id: str, conn: sqlite3.Connection = Depends(connection), seen: Viewer = Depends(viewer)) -> dict:
    case = conn.execute("SELECT * FROM cases WHERE id = ?", (case_id,)).fetchone()
    if case is None:
        raise HTTPException(404, "No such case.")
    if case["opened_by"] == "work":
        raise HTTPException(409, "This is a work item already.")
    if case["status"] == "resolved":
        raise HTTPException(409, "This case is resolved.")
    existing = conn.execute("SELECT case_id FROM work_items WHERE from_case = ?", (case_id,)).fetchone()
    if existing:
        return {"case_id": existing["case_id"]}
    item_id = stable_id(f"work-item:{case_id}")
    now = clock.iso(clock.now())

    def open_item() -> None:
        conn.execute(
            "INSERT INTO cases (id, title, status, phase, about_id, opened_by, opened_at) VALUES (?, ?, 'open', 'open', ?, 'work', ?)",
            (item_id, f"Work on: {case['title']}", case["about_id"], now),
        )
        conn.execute(
            "INSERT INTO work_items (case_id, opened_by, understanding, asked, ask, from_case) VALUES (?, ?, ?, ?, 0, ?)",
            (item_id, f"human:{seen.name}" if seen.name else "agent:worker", case["cause_statement"] or case["title"],
             f"Work the case “{case['title']}”", case_id),
        )

    _in_transaction(conn, open_item)
    return {"case_id": item_id}
