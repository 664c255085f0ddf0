"""GET and POST /api/conversations, GET /conversations/{id}, POST /conversations/{id}/archive:
each person's kept conversations, every turn of them."""
from __future__ import annotations

import json
import sqlite3
import uuid

from fastapi import APIRouter, Depends, HTTPException

from app import clock
from app.access import Viewer, viewer
from app.db import connection
from app.ingress import large_json_body

router = APIRouter()

MAX_TURNS = 2000


def _owner(who: Viewer, body: dict | None = None) -> str:
    name = who.name or str((body or {}).get("by") or "").strip()
    if not name:
        raise HTTPException(403, "Say who you are first: a conversation is kept per person.")
    return name


def _title(messages: list[dict]) -> str:
    for m in messages:
        if m.get("role") == "person":
            line = next((ln.strip() for ln in str(m.get("text") or "").splitlines() if ln.strip()), "")
            if line:
                return line[:80]
    return "A conversation"


@router.post("/conversations")
def save(body: dict = Depends(large_json_body), conn: sqlite3.Connection = Depends(connection),
         who: Viewer = Depends(viewer)) -> dict:
    owner = _owner(who, body)
    messages = body.get("messages")
    if not isinstance(messages, list) or not all(isinstance(m, dict) for m in messages):
        raise HTTPException(422, "The messages are a list of turns.")
    if len(messages) > MAX_TURNS:
        raise HTTPException(413, f"A conversation keeps at most {MAX_TURNS} turns: start a new one.")
    conversation = body.get("id")
    now = clock.iso(clock.now())
    if conversation is None:
        conversation = str(uuid.uuid4())
        conn.execute(
            "INSERT INTO conversations (id, owner, title, messages, context, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
            (conversation, owner, _title(messages), json.dumps(messages), json.dumps(body.get("context")), now),
        )
    elif not conn.execute(
        "UPDATE conversations SET title = ?, messages = ?, context = ?, updated_at = ? WHERE id = ? AND owner = ?",
        (_title(messages), json.dumps(messages), json.dumps(body.get("context")), now, str(conversation), owner),
    ).rowcount:
        raise HTTPException(404, "You have no conversation with that id.")
    return {"id": conversation}


@router.get("/conversations")
def kept(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> list[dict]:
    rows = conn.execute(
        "SELECT id, title, updated_at, json_array_length(messages) AS messages FROM conversations "
        "WHERE owner = ? AND archived_at IS NULL ORDER BY updated_at DESC, id", (_owner(who),))
    return [dict(r) for r in rows]


@router.get("/conversations/{conversation}")
def one(conversation: str, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    row = conn.execute("SELECT id, messages FROM conversations WHERE id = ? AND owner = ?",
                       (conversation, _owner(who))).fetchone()
    if row is None:
        raise HTTPException(404, "You have no conversation with that id.")
    return {"id": row["id"], "messages": json.loads(row["messages"])}


@router.post("/conversations/{conversation}/archive")
def archive(conversation: str, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    if not conn.execute("UPDATE conversations SET archived_at = ? WHERE id = ? AND owner = ? AND archived_at IS NULL",
                        (clock.iso(clock.now()), conversation, _owner(who))).rowcount:
        raise HTTPException(404, "You have no conversation with that id.")
    return {"archived": conversation}
