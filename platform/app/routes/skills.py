"""The workspace's skills: listed, pinned (an acting skill drafts a standing order), imported."""
from __future__ import annotations

import json
import sqlite3
import uuid
from datetime import timedelta

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel, Field

from app import clock, skill_files
from app.abilities import require
from app.access import Viewer, viewer
from app.db import connection, immediate
from app.routes.autonomy import ORDER_DAYS

router = APIRouter()


class Pin(BaseModel):
    on: bool


class SkillImport(BaseModel):
    skill_md: str = Field(max_length=65536)
    governed: None = None


def _connected(conn: sqlite3.Connection) -> set[str]:
    return {f"tool:{r['name']}" for r in conn.execute("SELECT name FROM sources WHERE enabled = 1")} | {
        f"tool:{r['kind']}" for r in conn.execute("SELECT kind FROM sources WHERE enabled = 1")
    }


def _record(r: sqlite3.Row) -> dict:
    acts = json.loads(r["acts"])
    return {
        "name": r["name"],
        "description": r["description"],
        "origin": r["origin"],
        "advisory": not acts,
        "acts": acts,
        "scripts_never_run": json.loads(r["scripts"]),
        "pinned": r["pinned_at"] is not None,
    }


@router.get("/skills")
def skills(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    found = conn.execute(
        "SELECT s.*, p.pinned_at FROM skills s LEFT JOIN skill_pins p ON p.skill = s.name ORDER BY s.origin, s.name"
    )
    return {"skills": [_record(r) for r in found]}


def _draft_order(conn: sqlite3.Connection, skill: sqlite3.Row, acts: list[str], by: str | None) -> dict:
    """A standing order for what the skill may propose, as a draft a second person activates under Autonomy."""
    order = {"id": "so-" + uuid.uuid4().hex[:10], "name": f"What the {skill['name']} skill proposes", "state": "draft",
             "operations": acts, "max_risk": "low", "max_customers": 1, "budget_per_hour": 5, "windows": [],
             "why": f"Pinned the {skill['name']} skill to this workspace", "created_by": by or "console"}
    now = clock.now()
    conn.execute(
        """INSERT INTO standing_orders (id, name, operations, state, max_risk, max_customers, budget_per_hour, windows,
                                        valid_until, why, created_by, created_at)
           VALUES (?, ?, ?, 'draft', ?, ?, ?, ?, ?, ?, ?, ?)""",
        (order["id"], order["name"], json.dumps(acts), order["max_risk"], order["max_customers"], order["budget_per_hour"],
         "[]", clock.iso(now + timedelta(days=ORDER_DAYS)), order["why"], order["created_by"], clock.iso(now)),
    )
    return order


@router.post("/skills/{skill}/pin", dependencies=[Depends(require("change_setting"))])
def pin(skill: str, body: Pin, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    found = conn.execute("SELECT * FROM skills WHERE name = ?", (skill,)).fetchone()
    if found is None:
        raise HTTPException(404, "No such skill.")
    acts = json.loads(found["acts"])
    if not body.on:
        conn.execute("DELETE FROM skill_pins WHERE skill = ?", (skill,))
        return {"order": None, "not_found": []}
    with immediate(conn):
        already = conn.execute("SELECT 1 FROM skill_pins WHERE skill = ?", (skill,)).fetchone()
        order = _draft_order(conn, found, acts, who.name) if acts and not already else None
        conn.execute(
            "INSERT INTO skill_pins (skill, pinned_by, pinned_at, drafted_order) VALUES (?, ?, ?, ?)"
            " ON CONFLICT (skill) DO UPDATE SET pinned_by = excluded.pinned_by, pinned_at = excluded.pinned_at,"
            " drafted_order = excluded.drafted_order",
            (skill, who.name, clock.iso(clock.now()), order["id"] if order else None),
        )
    connected = _connected(conn)
    return {"order": order, "not_found": [a for a in acts if a not in connected]}


@router.post("/skills/import", dependencies=[Depends(require("change_policy"))])
def import_skill(body: SkillImport, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    if len(body.skill_md.strip()) < 10:
        raise HTTPException(400, "A SKILL.md of at least 10 characters is needed.")
    try:
        read = skill_files.read(body.skill_md)
    except skill_files.NotASkill as refusal:
        raise HTTPException(400, str(refusal)) from None
    if conn.execute("SELECT 1 FROM skills WHERE name = ?", (read.name,)).fetchone():
        raise HTTPException(409, f"A skill named {read.name} is already here.")
    # What an imported skill may do is never taken from its own text: it only gives instructions.
    conn.execute(
        "INSERT INTO skills (name, description, origin, acts, scripts, body, added_by, added_at)"
        " VALUES (?, ?, 'imported', '[]', ?, ?, ?, ?)",
        (read.name, read.description, json.dumps(read.scripts), read.body, who.name, clock.iso(clock.now())),
    )
    row = conn.execute("SELECT s.*, NULL AS pinned_at FROM skills s WHERE name = ?", (read.name,)).fetchone()
    return _record(row)
