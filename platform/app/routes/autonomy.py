"""Autonomy: a person's verdict on something the AI did (POST /api/autonomy/feedback), the levels
each kind of change earned and their ceilings, standing orders, and the background agents' switches."""
from __future__ import annotations

import json
import re
import sqlite3
import uuid
from datetime import timedelta
from typing import Annotated, Literal

from fastapi import APIRouter, Depends, HTTPException, Request
from pydantic import BaseModel, Field

from app import autonomy, clock
from app.abilities import abilities, require
from app.access import Viewer, viewer
from app.db import connection
from app.routes.inlay import _person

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


# --- what the platform may do alone ------------------------------------------------------------

RULE = ("Agents read, watch and draft on their own. Anything that writes to one of your systems waits for a "
        "person, unless a standing order or a level the change has earned allows it.")
DECISIONS = {"approve": ({"draft", "suspended"}, "active"), "suspend": ({"active"}, "suspended"),
             "withdraw": ({"draft", "active", "suspended"}, "withdrawn")}
ORDER_DAYS = 90
WINDOW = re.compile(r"^([01]\d|2[0-3]):[0-5]\d-([01]\d|2[0-3]):[0-5]\d$")


class Signed(BaseModel):
    by: str | None = Field(None, max_length=200)
    why: str = Field("", max_length=4000)


class Ceiling(Signed):
    operation: str = Field(max_length=200)
    ceiling: Literal["L0", "L1", "L2", "L3", "L4"]


class OrderDraft(Signed):
    name: str = Field(max_length=200)
    operations: list[str] = Field(min_length=1, max_length=50)
    max_risk: Literal["low", "medium"] = "low"
    max_customers: Annotated[int, Field(strict=True, ge=0, le=1_000_000)]
    budget_per_hour: Annotated[int, Field(strict=True, ge=0, le=1_000_000)]
    windows: list[str] = Field(default_factory=list, max_length=24)


class Setting(Signed):
    key: str = Field(max_length=200)
    value: str = Field(max_length=200)


def _signed(request: Request, body: Signed, conn: sqlite3.Connection) -> str:
    """The person acting, who must give a reason."""
    person = _person(request, body.by, conn)
    if not body.why.strip():
        raise HTTPException(422, "Give a reason.")
    return person.name


@router.get("/autonomy")
def overview(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return {"operations": autonomy.operations(conn), "orders": autonomy.orders(conn)}


@router.get("/autonomy/background")
def background(conn: sqlite3.Connection = Depends(connection), seen: Viewer = Depends(viewer),
               held: frozenset[str] = Depends(abilities)) -> dict:
    settings = {r["key"]: r for r in conn.execute("SELECT key, value, choices FROM agent_settings")}
    agents = []
    for r in conn.execute("SELECT * FROM background_agents ORDER BY position"):
        setting = settings.get(r["setting"]) if r["setting"] else None
        agents.append({
            "id": r["id"], "name": r["name"], "does": r["does"], "never_alone": r["never_alone"],
            "setting": r["setting"], "choices": json.loads(setting["choices"]) if setting else [],
            "value": setting["value"] if setting else None, "display": r["display"] or (setting["value"] if setting else ""),
        })
    since = clock.ago(days=30)
    totals = {v: 0 for v in ("right", "partly", "wrong")}
    for r in conn.execute("SELECT verdict, COUNT(*) AS n FROM feedback WHERE at >= ? GROUP BY verdict", (since,)):
        totals[r["verdict"]] = r["n"]
    recent = [
        {"verdict": r["verdict"], "by": r["by"], "target": r["target"], "note": r["note"] or None}
        for r in conn.execute("SELECT verdict, by, target, note FROM feedback WHERE at >= ? ORDER BY at DESC, id DESC LIMIT 5", (since,))
    ]
    mine = [{"text": r["text"]} for r in conn.execute("SELECT text FROM personal_agents WHERE person = ? ORDER BY id", (seen.name or "",))]
    return {"rule": RULE, "agents": agents, "may_switch": "change_setting" in held, "mine": mine,
            "judged": {"totals": totals, "recent": recent}}


def is_agent_setting(conn: sqlite3.Connection, key: str) -> bool:
    return conn.execute("SELECT 1 FROM agent_settings WHERE key = ?", (key,)).fetchone() is not None


def switch(body: Setting, request: Request, conn: sqlite3.Connection) -> dict:
    """A background agent's switch; POST /console/settings hands the agents' keys here."""
    name = _signed(request, body, conn)
    found = conn.execute("SELECT choices FROM agent_settings WHERE key = ?", (body.key,)).fetchone()
    if found is None:
        raise HTTPException(404, "No such setting.")
    if body.value not in json.loads(found["choices"]):
        raise HTTPException(422, f"That setting takes one of: {', '.join(json.loads(found['choices']))}.")
    conn.execute("UPDATE agent_settings SET value = ?, by = ?, why = ?, at = ? WHERE key = ?",
                 (body.value, name, body.why.strip(), clock.iso(clock.now()), body.key))
    return {"key": body.key, "value": body.value}


@router.post("/autonomy/ceilings", dependencies=[Depends(require("approve_change"))])
def set_ceiling(body: Ceiling, request: Request, conn: sqlite3.Connection = Depends(connection)) -> dict:
    name = _signed(request, body, conn)
    if conn.execute("SELECT 1 FROM autonomy_operations WHERE action_type = ?", (body.operation,)).fetchone() is None:
        raise HTTPException(404, "No such operation.")
    conn.execute(
        "INSERT INTO autonomy_ceilings (action_type, ceiling, by, why, at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (action_type) DO UPDATE SET ceiling = excluded.ceiling, by = excluded.by, why = excluded.why, at = excluded.at",
        (body.operation, body.ceiling, name, body.why.strip(), clock.iso(clock.now())),
    )
    return {"operation": body.operation, "ceiling": body.ceiling}


@router.post("/autonomy/orders", dependencies=[Depends(require("approve_change"))], status_code=201)
def draft_order(body: OrderDraft, request: Request, conn: sqlite3.Connection = Depends(connection)) -> dict:
    name = _signed(request, body, conn)
    title = body.name.strip()
    if not title:
        raise HTTPException(422, "Give the order a name.")
    known = {r[0] for r in conn.execute("SELECT DISTINCT action_type FROM autonomy_operations")}
    unknown = [op for op in body.operations if op not in known]
    if unknown:
        raise HTTPException(422, f"No such operation: {unknown[0]}.")
    windows = [w.strip() for w in body.windows if w.strip()]
    bad = [w for w in windows if not WINDOW.match(w)]
    if bad:
        raise HTTPException(422, f"A window reads like 07:00-19:00, not {bad[0]}.")
    order = "so-" + uuid.uuid4().hex[:10]
    now = clock.now()
    conn.execute(
        """INSERT INTO standing_orders (id, name, operations, state, max_risk, max_customers, budget_per_hour, windows,
                                        valid_until, why, created_by, created_at)
           VALUES (?, ?, ?, 'draft', ?, ?, ?, ?, ?, ?, ?, ?)""",
        (order, title, json.dumps(list(dict.fromkeys(body.operations))), body.max_risk, body.max_customers,
         body.budget_per_hour, json.dumps(windows), clock.iso(now + timedelta(days=ORDER_DAYS)), body.why.strip(), name,
         clock.iso(now)),
    )
    return {"id": order, "state": "draft"}


@router.post("/autonomy/orders/{order}/{decision}", dependencies=[Depends(require("approve_change"))])
def decide_order(order: str, decision: str, body: Signed, request: Request,
                 conn: sqlite3.Connection = Depends(connection)) -> dict:
    if decision not in DECISIONS:
        raise HTTPException(404, "No such decision: approve, suspend or withdraw.")
    name = _signed(request, body, conn)
    found = conn.execute("SELECT state, created_by FROM standing_orders WHERE id = ?", (order,)).fetchone()
    if found is None:
        raise HTTPException(404, "No such standing order.")
    allowed, after = DECISIONS[decision]
    if found["state"] not in allowed:
        raise HTTPException(409, f"A {found['state']} order cannot be given “{decision}”.")
    if decision == "approve" and found["created_by"] == name:
        raise HTTPException(403, "Someone other than its drafter approves a standing order.")
    conn.execute("UPDATE standing_orders SET state = ?, approved_by = CASE WHEN ? = 'approve' THEN ? ELSE approved_by END "
                 "WHERE id = ?", (after, decision, name, order))
    conn.execute("INSERT INTO standing_order_decisions (order_id, decision, by, why, at) VALUES (?, ?, ?, ?, ?)",
                 (order, decision, name, body.why.strip(), clock.iso(clock.now())))
    return {"id": order, "state": after}
