"""Actions on things: what a kind offers, a preview bound by its hash, running it, and "Work on this"."""
from __future__ import annotations

import json
import sqlite3
import uuid

from fastapi import APIRouter, Depends, HTTPException

from app import clock
from app.access import Viewer, viewer
from app.db import connection
from app.ingress import json_body
from app.knowledge.actions import Action, actions_of, checked_args, described, preview_hash, summary
from app.knowledge.kinds import KINDS
from app.knowledge.page import find

router = APIRouter()


@router.get("/kinds/{kind}/actions")
def kind_actions(kind: str, _: Viewer = Depends(viewer)) -> dict:
    if kind not in KINDS:
        raise HTTPException(404, f"No kind of thing is called {kind}.")
    offered = actions_of(kind)
    return {"actions": [described(a) for a in offered if not a.create],
            "create": [described(a) for a in offered if a.create]}


class _Asked:
    """An action request read and checked: the action, what it is on, its arguments and the hash."""

    def __init__(self, conn: sqlite3.Connection, body: dict):
        thing_id, kind = body.get("thing"), body.get("kind")
        if isinstance(thing_id, str) and thing_id:
            found = find(conn, thing_id)
            if found is None:
                raise HTTPException(404, "No such thing is known.")
            self.kind, row = found[0].kind, found[1]
            self.thing, self.name, self.target = row.id, row.name, {"thing": row.id}
        elif isinstance(kind, str) and kind in KINDS:
            self.kind, self.thing, self.name, self.target = kind, None, KINDS[kind].label.lower(), {"kind": kind}
        else:
            raise HTTPException(422, "Name the thing or the kind the action is on.")
        action: Action | None = next(
            (a for a in actions_of(self.kind) if a.action == body.get("action") and a.create == (self.thing is None)),
            None,
        )
        if action is None:
            raise HTTPException(404, "That action is not offered here.")
        if action.disabled_why:
            raise HTTPException(403, action.disabled_why)
        try:
            self.args = checked_args(action, body.get("args") or {})
        except ValueError as exc:
            raise HTTPException(422, str(exc)) from None
        self.action = action
        self.hash = preview_hash(action.action, self.target, self.args)
        self.summary = summary(action, self.name, self.args)


@router.post("/act/preview")
def preview(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
            _: Viewer = Depends(viewer)) -> dict:
    asked = _Asked(conn, body)
    a = asked.action
    here = a.runs == "now"
    return {
        "hash": asked.hash, "summary": asked.summary, "risk": a.risk, "undo": a.undo or None, "args": asked.args,
        "reach": {"says": a.reach_says.format(name=asked.name), "draft": False, "not_known": list(a.not_known)}
        if a.reach_says else None,
        "confirm_here": here,
        "next": None if here else "It is planned as a change and waits in the Commit Deck for a person to approve it.",
    }


@router.post("/act")
def act(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
        who: Viewer = Depends(viewer)) -> dict:
    asked = _Asked(conn, body)
    if body.get("confirmed_hash") != asked.hash:
        raise HTTPException(409, "The action is not the one previewed: review it again before running it.")
    why = str(body.get("why") or "").strip() or None
    by, now = who.name or "someone", clock.iso(clock.now())
    a = asked.action
    if a.runs == "now":
        conn.execute("INSERT INTO thing_notes (thing_id, note, by, at) VALUES (?, ?, ?, ?)",
                     (asked.thing, asked.args["note"], by, now))
        return {"summary": asked.summary, "outcome": "The note is kept in its history."}
    change_id = str(uuid.uuid4())
    steps = [{"action": a.action, **asked.target, "args": asked.args}]
    conn.execute("BEGIN")
    conn.execute(
        """INSERT INTO changes (id, status, domain, says, device_id, target_kind, steps, risk_class, risk_reasons,
                                reversibility, requested_by, requested_said, planned_at)
           VALUES (?, 'awaiting_approval', 'network', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)""",
        (change_id, json.dumps([asked.summary + "."]), asked.thing if asked.kind == "device" else None, _target_kind(asked.kind),
         json.dumps(steps), a.risk, json.dumps([a.says]), "R1" if a.undo else "R3", by, why, now),
    )
    if asked.thing:
        conn.execute("INSERT INTO change_things (change_id, thing_id) VALUES (?, ?)", (change_id, asked.thing))
    conn.execute("COMMIT")
    return {"made": "change", "change_id": change_id}


def _target_kind(kind: str) -> str:
    # A change reaches a router, a cloud or, for every other kind of thing, the tool that keeps it.
    return kind if kind in ("device", "cloud") else "tool"


@router.post("/work/things/{thing:path}")
def work_on(thing: str, body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
            who: Viewer = Depends(viewer)) -> dict:
    found = find(conn, thing)
    if found is None:
        raise HTTPException(404, "No such thing is known.")
    _, row = found
    asked = str(body.get("asked") or "").strip()
    case_id = str(uuid.uuid4())
    conn.execute(
        """INSERT INTO cases (id, title, status, phase, about_id, opened_by, opened_at, owner)
           VALUES (?, ?, 'open', 'triage', ?, 'work', ?, ?)""",
        (case_id, f"Work on {row.name}" + (f": {asked}" if asked else ""), row.id, clock.iso(clock.now()),
         who.name or "noc"),
    )
    return {"case_id": case_id}
