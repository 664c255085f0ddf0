"""First start: GET /api/start (the way in chosen and the tools still to connect), choosing a
mode, drafting a workstation from words, and applying what the person ticked."""
from __future__ import annotations

import json
import sqlite3

from fastapi import APIRouter, Depends, HTTPException

from app import clock, home
from app.access import Viewer, viewer
from app.db import connection
from app.ingress import json_body
from app.routes.things import _checked_view
from app.start_draft import draft

router = APIRouter()

SAID_MAX = 4000
MODES = ("guided", "builder")


def _state(conn: sqlite3.Connection) -> dict:
    chosen = [r["item"] for r in conn.execute("SELECT item FROM start_choices ORDER BY position")]
    row = conn.execute("SELECT mode, role, skills FROM start_state WHERE id = 1").fetchone()
    queue = [{"id": r["id"], "name": r["name"], "suggestion": bool(r["suggestion"])}
             for r in conn.execute("SELECT * FROM start_queue ORDER BY position")]
    state = {"mode": row["mode"] if row else None, "role": row["role"] if row else None, "chosen": chosen,
             "skills": json.loads(row["skills"]) if row else []}
    return {"state": state if row or chosen else None, "queue": queue}


def _set_mode(conn: sqlite3.Connection, mode: str, role: str | None = None, skills: list[str] | None = None) -> None:
    conn.execute(
        "INSERT INTO start_state (id, mode, role, skills, chosen_at) VALUES (1, ?, ?, ?, ?) "
        "ON CONFLICT (id) DO UPDATE SET mode = excluded.mode, role = excluded.role, "
        "skills = CASE WHEN ? THEN excluded.skills ELSE start_state.skills END, chosen_at = excluded.chosen_at",
        (mode, role, json.dumps(skills or []), clock.iso(clock.now()), skills is not None),
    )


@router.get("/start")
def start(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return _state(conn)


@router.post("/start")
def choose(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
           _: Viewer = Depends(viewer)) -> dict:
    mode, role = body.get("mode"), body.get("role")
    if mode not in MODES:
        raise HTTPException(422, f"The mode is one of {', '.join(MODES)}.")
    if role is not None and not isinstance(role, str):
        raise HTTPException(422, "The role is a name or null.")
    _set_mode(conn, mode, role)
    return _state(conn)


@router.post("/start/describe")
def describe(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
             _: Viewer = Depends(viewer)) -> dict:
    said = body.get("said")
    if not isinstance(said, str) or not said.strip():
        raise HTTPException(400, "Say in a few words what you do and what you use.")
    if len(said) > SAID_MAX:
        raise HTTPException(422, f"Say it in at most {SAID_MAX} characters.")
    return draft(conn, said)


def _tools(body: dict) -> list[dict]:
    tools = body.get("tools") or []
    if not isinstance(tools, list) or not all(
        isinstance(t, dict) and isinstance(t.get("id"), str) and isinstance(t.get("name"), str) and t["name"].strip()
        for t in tools
    ):
        raise HTTPException(422, "Each tool is {id, name, find_out}.")
    return tools


@router.post("/start/apply")
def apply(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
          who: Viewer = Depends(viewer)) -> dict:
    if not who.name:
        raise HTTPException(403, "Say who you are first: a workstation is set up for a person.")
    tools = _tools(body)
    views = [_checked_view(v) for v in body.get("views") or []]
    skills = body.get("skills") or []
    if not isinstance(skills, list) or not all(isinstance(s, str) and s.strip() for s in skills):
        raise HTTPException(422, "The skills are a list of names.")
    known = {r["id"] for r in conn.execute("SELECT id FROM store_items")}
    conn.execute("BEGIN IMMEDIATE")
    try:
        for v in views:
            conn.execute(
                """INSERT INTO views (id, owner, kind, name, filter, sort, columns, text, layout, grp)
                   VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)
                   ON CONFLICT (owner, id) DO UPDATE SET kind = excluded.kind, name = excluded.name,
                     filter = excluded.filter, sort = excluded.sort, layout = excluded.layout, grp = excluded.grp""",
                (v["id"], who.name, v["kind"], v["name"], json.dumps(v["filter"]),
                 json.dumps(v["sort"]) if v["sort"] else None, v["text"], v["layout"], v["group"]))
        # An empty Home would be one Customise forbids: the Home stays as it is.
        sections = body.get("home") or []
        if sections:
            home.save(conn, who.name, home.checked(conn, who.name, sections))
        conn.execute("DELETE FROM start_queue")
        for n, t in enumerate(tools, 1):
            conn.execute("INSERT OR IGNORE INTO start_queue (position, id, name, suggestion) VALUES (?, ?, ?, ?)",
                         (n, t["id"], t["name"].strip()[:120], t["id"] not in known))
        _set_mode(conn, "guided", None, [s.strip() for s in skills])
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
    return _state(conn)
