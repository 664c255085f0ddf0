"""GET /api/portals and deciding a repair the portal agent proposed for a recipe."""
from __future__ import annotations

import json
import sqlite3

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel, Field

from app import clock
from app.abilities import require
from app.access import Viewer, viewer
from app.connection_rules import reason
from app.db import connection

router = APIRouter()

RECENT = 8


class Decision(BaseModel):
    why: str = Field("", max_length=2000)


def _portal(conn: sqlite3.Connection, r: sqlite3.Row) -> dict:
    pending = conn.execute(
        "SELECT * FROM portal_versions WHERE recipe = ? AND state = 'waiting' ORDER BY version", (r["recipe"],))
    recent = conn.execute("SELECT at, kind, intent, why FROM portal_runs WHERE recipe = ? ORDER BY at DESC, id DESC LIMIT ?",
                          (r["recipe"], RECENT))
    return {
        "recipe": r["recipe"], "portal": r["portal"], "active_version": r["active_version"],
        "operations": json.loads(r["operations"]), "error": r["error"],
        "pending": [{"version": v["version"], "proposed_at": v["proposed_at"], "intent": v["intent"],
                     "operation": v["operation"], "was": json.loads(v["was"]), "now": json.loads(v["now"]), "why": v["why"]}
                    for v in pending],
        "recent": [dict(x) for x in recent],
    }


@router.get("/portals")
def portals(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return [_portal(conn, r) for r in conn.execute("SELECT * FROM portal_recipes ORDER BY portal, recipe")]


def _decide(conn: sqlite3.Connection, recipe: str, version: int, approve: bool, why: str, who: Viewer) -> dict:
    text = reason(why)
    now = clock.iso(clock.now())
    by = who.name or "a person"
    # Decided once: the check and the change are one write, so two people cannot both decide it.
    conn.execute("BEGIN IMMEDIATE")
    try:
        waiting = conn.execute("SELECT * FROM portal_versions WHERE recipe = ? AND version = ? AND state = 'waiting'",
                               (recipe, version)).fetchone()
        if waiting is None:
            raise HTTPException(404, "No version of that recipe waits for a decision.")
        conn.execute("UPDATE portal_versions SET state = ?, decided_by = ?, decided_why = ?, decided_at = ? "
                     "WHERE recipe = ? AND version = ?",
                     ("active" if approve else "rejected", by, text, now, recipe, version))
        if approve:
            conn.execute("UPDATE portal_versions SET state = 'retired' WHERE recipe = ? AND state = 'active' AND version != ?",
                         (recipe, version))
            conn.execute("UPDATE portal_recipes SET active_version = ? WHERE recipe = ?", (version, recipe))
        conn.execute("INSERT INTO portal_runs (recipe, at, kind, intent, why) VALUES (?, ?, ?, ?, ?)",
                     (recipe, now, "repair_approved" if approve else "repair_rejected", waiting["intent"], f"{by}: {text}"))
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
    row = conn.execute("SELECT * FROM portal_recipes WHERE recipe = ?", (recipe,)).fetchone()
    return _portal(conn, row)


@router.post("/portals/{recipe}/versions/{version}/approve", dependencies=[Depends(require("approve_recipe"))])
def approve(recipe: str, version: int, body: Decision, conn: sqlite3.Connection = Depends(connection),
            who: Viewer = Depends(viewer)) -> dict:
    return _decide(conn, recipe, version, True, body.why, who)


@router.post("/portals/{recipe}/versions/{version}/reject", dependencies=[Depends(require("approve_recipe"))])
def reject(recipe: str, version: int, body: Decision, conn: sqlite3.Connection = Depends(connection),
           who: Viewer = Depends(viewer)) -> dict:
    return _decide(conn, recipe, version, False, body.why, who)
