"""The security space: its overview, a case with its trail, containment of a finding's address,
a fix for a router's weak spot, and where containment is applied."""
from __future__ import annotations

import json
import sqlite3

import vostrelane_native as native
from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel, Field

from app import change_drafts, clock, containment, posture, security_rules, security_view
from app.abilities import require
from app.access import Viewer, viewer
from app.change_plans import router_step
from app.change_records import WAITING
from app.db import connection, immediate

router = APIRouter()


class Contain(BaseModel):
    hours: int


class FixRequest(BaseModel):
    by: str | None = Field(None, max_length=200)
    said: str = Field("", max_length=2000)
    operation: str = Field(max_length=64)
    device: str = Field(max_length=200)
    item: str = Field(max_length=200)


class SecuritySettings(BaseModel):
    edge: str | None = Field(None, max_length=200)
    propose_blocks: bool = True
    own_networks: list[str] = Field(default_factory=list, max_length=200)


@router.get("/security/overview")
def overview(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return security_view.overview(conn)


@router.get("/security/cases/{case_id}")
def case(case_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    row = conn.execute("SELECT finding_id FROM security_cases WHERE id = ?", (case_id,)).fetchone()
    if row is None:
        raise HTTPException(404, "No such security case.")
    own = security_view.settings(conn)["own_networks"]
    finding = next(f for f in security_view.findings(conn, own) if f["finding_id"] == row["finding_id"])
    found = security_view.cases(conn, {finding["finding_id"]: finding}, containment.records(conn), case_id)[0]
    trail = conn.execute("SELECT kind, why, at FROM security_case_trail WHERE case_id = ? ORDER BY at, id", (case_id,))
    return {**found, "trail": [dict(t) for t in trail]}


def _edge(conn: sqlite3.Connection, name: str | None) -> sqlite3.Row | None:
    """The named router, if it is one the platform reads (as /inlay/status lists them)."""
    if not name:
        return None
    return conn.execute(
        "SELECT id, name, write_mode FROM devices WHERE name = ? AND id IN (SELECT device_id FROM device_menus)", (name,)
    ).fetchone()


@router.post("/security/findings/{finding_id}/contain", dependencies=[Depends(require("request_change"))])
def contain(finding_id: str, body: Contain, conn: sqlite3.Connection = Depends(connection),
            who: Viewer = Depends(viewer)) -> dict:
    if not 1 <= body.hours <= security_rules.HOURS:
        raise HTTPException(400, f"A containment lasts from 1 to {security_rules.HOURS} hours.")
    with immediate(conn):
        finding = conn.execute("SELECT * FROM security_findings WHERE id = ?", (finding_id,)).fetchone()
        if finding is None:
            raise HTTPException(404, "No such finding.")
        if not finding["source_address"]:
            raise HTTPException(400, "The finding names no source address, so there is nothing to contain at the network.")
        if not finding["open"]:
            raise HTTPException(409, "This finding is closed.")
        current = security_view.settings(conn)
        edge = _edge(conn, current["edge"])
        if edge is None:
            raise HTTPException(409, "No edge router is named yet, so containment cannot be planned.")
        held = containment.active_for(containment.records(conn), finding["source_address"])
        if held is not None:
            raise HTTPException(409, f"{finding['source_address']} is already contained or waits to be ({held['state']}).")
        inside = containment.is_inside(finding["source_address"], current["own_networks"])
        change_id = containment.plan(conn, finding, edge, body.hours, inside, who.name)
    return {"change_id": change_id}


def _device(conn: sqlite3.Connection, given: str) -> sqlite3.Row:
    row = conn.execute("SELECT id, name, write_mode FROM devices WHERE id = ? OR name = ?", (given, given)).fetchone()
    if row is None:
        raise HTTPException(404, "No such device.")
    return row


def _fix_waits(conn: sqlite3.Connection, device_id: str, item: str) -> bool:
    marks = ",".join("?" for _ in WAITING)
    for r in conn.execute(f"SELECT steps FROM changes WHERE device_id = ? AND status IN ({marks})", (device_id, *WAITING)):
        if any(s.get("menu") == "/ip/service" and s.get("item") == item for s in json.loads(r["steps"])):
            return True
    return False


@router.post("/inlay/requests", dependencies=[Depends(require("request_change"))])
def fix(body: FixRequest, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    with immediate(conn):
        device = _device(conn, body.device)
        # Only a fix the device's latest check names for that item: the page's words are not trusted.
        named = next((f for f in posture.findings(conn, device["id"])
                      if f["item"] == body.item and f["fix"] == body.operation == "service_disable"), None)
        if named is None:
            raise HTTPException(409, "The device's latest check names no such fix for that item.")
        if _fix_waits(conn, device["id"], body.item):
            raise HTTPException(409, "A change to that service already waits for a person.")
        row = next(r for r in json.loads(conn.execute(
            "SELECT rows FROM device_menus WHERE device_id = ? AND menu = '/ip/service'", (device["id"],)).fetchone()["rows"])
            if r.get(".id") == body.item)
        step = router_step(f"Disable the {row.get('name', body.item)} service", "/ip/service", body.item,
                           {"disabled": row.get("disabled") or "no"}, {"disabled": "yes"})
        said = body.said.strip() or f"Fix: {named['says']}"
        change_id = change_drafts.plan(conn, change_drafts.Draft(
            domain="security", says=[f"Turn off {row.get('name', body.item)} on {device['name']}"], steps=[step],
            risk="medium" if named["severity"] == "high" else "low", reasons=[named["says"]], reversibility="R1",
            target_kind="device", device_id=device["id"], write_mode=device["write_mode"],
            requested_by=who.name or (body.by or "").strip() or None, requested_said=said, scenario={},
        ))
    return {"change_id": change_id}


def _ranges(given: list[str]) -> list[str]:
    out = []
    for entry in (e.strip() for e in given):
        if not entry:
            continue
        refusal = native.egress_validate(entry)
        if refusal is None:
            try:  # a host name is a valid entry elsewhere, but not a range of addresses
                native.ip_in_ranges("0.0.0.0", [entry])
            except ValueError as not_range:
                refusal = str(not_range)
        if refusal is not None:
            raise HTTPException(400, refusal)
        out.append(entry)
    return list(dict.fromkeys(out))


@router.put("/security/settings", dependencies=[Depends(require("change_policy"))])
def save_settings(body: SecuritySettings, conn: sqlite3.Connection = Depends(connection),
                  who: Viewer = Depends(viewer)) -> dict:
    own = _ranges(body.own_networks)
    edge = (body.edge or "").strip() or None
    with immediate(conn):
        if edge is not None and _edge(conn, edge) is None:
            raise HTTPException(400, f"{edge} is not a router the platform reads.")
        now = clock.iso(clock.now())
        conn.execute("UPDATE security_settings SET edge = ?, propose_blocks = ?, own_networks = ?, changed_by = ?,"
                     " changed_at = ? WHERE id = 1", (edge, int(body.propose_blocks), json.dumps(own), who.name, now))
        conn.execute("INSERT INTO security_settings_changes (edge, propose_blocks, own_networks, by, at) VALUES (?, ?, ?, ?, ?)",
                     (edge, int(body.propose_blocks), json.dumps(own), who.name, now))
    return security_view.settings(conn)
