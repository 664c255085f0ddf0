"""POST /api/assistant/chat/stream, /assistant/chat and /assistant/confirm: asking, and confirming
what the assistant proposed (once only)."""
from __future__ import annotations

import asyncio
import json
import random
import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Request
from fastapi.responses import StreamingResponse
from starlette.concurrency import run_in_threadpool

from app import clock, db
from app.access import Viewer, viewer
from app.assistant.script import Answer, answer
from app.db import connection
from app.ingress import large_json_body

router = APIRouter()

# Words a confirmation answers with, by kind of proposal.
CONFIRMED = {
    "message": {"sent": False, "why": "the ticket tool is in draft mode: the message is recorded for its people"},
    "setting": {"sent": True, "why": None},
    "fact": {"sent": True, "why": None},
    "action": {"sent": True, "why": None},
}


def _asker(who: Viewer, body: dict) -> str:
    name = who.name or str(body.get("by") or "").strip()
    if not name:
        raise HTTPException(403, "Say who is asking first.")
    return name


def _answer(request: Request, body: dict, who: Viewer) -> Answer:
    messages = body.get("messages")
    if not isinstance(messages, list) or not messages or not all(isinstance(m, dict) for m in messages):
        raise HTTPException(422, "Send the conversation as messages, each {role, text}.")
    person = _asker(who, body)
    conn = db.connect()
    try:
        return answer(conn, request.app.state.settings, person, messages[-30:])
    finally:
        conn.close()


def _line(event: dict) -> bytes:
    return (json.dumps(event, ensure_ascii=False) + "\n").encode("utf-8")


@router.post("/assistant/chat/stream")
async def chat_stream(request: Request, body: dict = Depends(large_json_body), who: Viewer = Depends(viewer)):
    # Grounding reads the database and PDFs: off the event loop, so other requests go on meanwhile.
    made = await run_in_threadpool(_answer, request, body, who)

    async def lines():
        for event in made.progress:
            yield _line(event)
            await asyncio.sleep(random.uniform(0.15, 0.4))
        if made.final is not None:
            yield _line({"final": made.final})
        elif made.cut_off is not None:
            yield made.cut_off.encode("utf-8")

    return StreamingResponse(lines(), media_type="application/x-ndjson", headers={"Cache-Control": "no-store"})


@router.post("/assistant/chat")
def chat(request: Request, body: dict = Depends(large_json_body), who: Viewer = Depends(viewer)) -> dict:
    made = _answer(request, body, who)
    if made.final is None:
        raise HTTPException(502, "The answer was cut off before it finished. Try again.")
    return made.final


@router.post("/assistant/confirm")
def confirm(body: dict = Depends(large_json_body), conn: sqlite3.Connection = Depends(connection),
            who: Viewer = Depends(viewer)) -> dict:
    person = _asker(who, body)
    proposal = body.get("proposal")
    proposal_id = proposal.get("id") if isinstance(proposal, dict) else None
    conn.execute("BEGIN IMMEDIATE")
    try:
        row = conn.execute("SELECT * FROM assistant_proposals WHERE id = ? AND owner = ?",
                           (str(proposal_id), person)).fetchone()
        if row is None:
            raise HTTPException(404, "The assistant made no such proposal to you.")
        if row["result"] is not None:
            conn.execute("COMMIT")
            return json.loads(row["result"])
        result = {"kind": row["kind"], **CONFIRMED[row["kind"]]}
        conn.execute("UPDATE assistant_proposals SET result = ?, confirmed_at = ? WHERE id = ?",
                     (json.dumps(result), clock.iso(clock.now()), row["id"]))
        conn.execute("COMMIT")
    except BaseException:
        if conn.in_transaction:
            conn.execute("ROLLBACK")
        raise
    return result
