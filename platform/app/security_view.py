"""The security overview, derived on every read from the findings, the cases opened from
them, the routers' stored menus and the containments' changes."""
from __future__ import annotations

import json
import sqlite3
from datetime import timedelta

from app import clock, containment, posture, security_rules

TOOL_KIND = "ocsf"
QUIET_AFTER = timedelta(hours=24)


def settings(conn: sqlite3.Connection) -> dict:
    r = conn.execute("SELECT edge, propose_blocks, own_networks FROM security_settings WHERE id = 1").fetchone()
    return {"edge": r["edge"], "propose_blocks": bool(r["propose_blocks"]), "own_networks": json.loads(r["own_networks"])}


def _finding(r: sqlite3.Row, own: list[str]) -> dict:
    address = r["source_address"]
    return {
        "finding_id": r["id"], "case_id": r["case_id"], "title": r["title"], "severity": r["severity"],
        "open": bool(r["open"]), "status": r["status"], "source_address": address,
        "source_is": ("inside" if containment.is_inside(address, own) else "outside") if address else None,
        "target_address": r["target_address"],
        "device": {"id": r["device_id"], "name": r["device_name"]} if r["device_id"] else None,
        "tool": r["tool_label"], "first_seen": r["first_seen"], "last_said": r["last_said"],
    }


def findings(conn: sqlite3.Connection, own: list[str]) -> list[dict]:
    found = conn.execute(
        """SELECT f.*, d.name AS device_name, s.label AS tool_label,
                  (SELECT c.id FROM security_cases c WHERE c.finding_id = f.id ORDER BY c.opened_at DESC LIMIT 1) AS case_id
           FROM security_findings f LEFT JOIN devices d ON d.id = f.device_id LEFT JOIN sources s ON s.name = f.tool
           ORDER BY f.last_said DESC, f.id""")
    return [_finding(r, own) for r in found]


def _case(r: sqlite3.Row, finding: dict, kept: list[dict]) -> dict:
    held = containment.active_for(kept, finding["source_address"]) if finding["source_address"] else None
    return {
        "case_id": r["id"], "finding_id": r["finding_id"], "title": r["title"], "severity": finding["severity"],
        "says": r["says"], "status": "resolved" if r["resolved_at"] else "open",
        "contained": bool(held and held["state"] == "in force"), "containment": held["state"] if held else None,
        "change_id": held["change_id"] if held else None, "source_address": finding["source_address"],
        "target_address": finding["target_address"], "tool": finding["tool"], "device": finding["device"],
        "source_is": finding["source_is"], "opened_at": r["opened_at"], "resolved_at": r["resolved_at"],
    }


def cases(conn: sqlite3.Connection, by_id: dict[str, dict], kept: list[dict], case_id: str | None = None) -> list[dict]:
    where, params = ("WHERE id = ?", (case_id,)) if case_id else ("", ())
    rows = conn.execute(f"SELECT * FROM security_cases {where} ORDER BY opened_at DESC, id", params)
    return [_case(r, by_id[r["finding_id"]], kept) for r in rows]


def _tools(conn: sqlite3.Connection) -> list[dict]:
    quiet_before = clock.iso(clock.now() - QUIET_AFTER)
    return [
        {"source_id": r["name"], "name": r["label"], "records": r["records"], "last_at": r["last_at"],
         "quiet": r["last_at"] is None or r["last_at"] < quiet_before}
        for r in conn.execute(
            """SELECT s.name, s.label, COUNT(f.id) AS records, MAX(f.last_said) AS last_at
               FROM sources s LEFT JOIN security_findings f ON f.tool = s.name
               WHERE s.kind = ? AND s.enabled = 1 GROUP BY s.name ORDER BY s.label""", (TOOL_KIND,))
    ]


def overview(conn: sqlite3.Connection) -> dict:
    current = settings(conn)
    listed = findings(conn, current["own_networks"])
    by_id = {f["finding_id"]: f for f in listed}
    kept = containment.records(conn)
    opened = cases(conn, by_id, kept)
    checked = posture.devices(conn)
    open_findings = [f for f in listed if f["open"]]
    by_severity: dict[str, int] = {}
    for f in open_findings:
        by_severity[f["severity"]] = by_severity.get(f["severity"], 0) + 1
    tools = _tools(conn)
    return {
        "counts": {
            "open_cases": sum(c["status"] == "open" for c in opened),
            "open_findings": len(open_findings),
            "serious": sum(f["severity"] in security_rules.CASE_SEVERITIES for f in open_findings),
            "weak_spots": sum(len(d["findings"]) for d in checked),
            "weak_spots_high": sum(d["high"] for d in checked),
            "in_force": sum(c["state"] == "in force" for c in kept),
            "waiting": sum(c["state"] == "waiting" for c in kept),
            "tools": len(tools),
            "devices_checked": len(checked),
            "devices_clean": sum(not d["findings"] for d in checked),
        },
        "cases": opened,
        "findings": listed,
        "by_severity": [{"severity": s, "open": n}
                        for s, n in sorted(by_severity.items(), key=lambda kv: security_rules.severity_rank(kv[0]))],
        "tools": tools,
        "rules": security_rules.rules(),
        "settings": current,
        "posture": checked,
        "containment": kept,
    }
