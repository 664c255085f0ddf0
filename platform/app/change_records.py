"""A change as the console reads it, derived from the base tables on every read."""
from __future__ import annotations

import json
import sqlite3

from app import change_reach, network_graph
from app.change_plans import plan_hash

WAITING = ("proposed", "awaiting_approval")
FINISHED = ("committed", "closed", "rejected", "expired", "drafted", "refused", "rolled_back")

_SELECT = """SELECT ch.*, c.title AS case_title, d.name AS device_name
             FROM changes ch LEFT JOIN cases c ON c.id = ch.case_id LEFT JOIN devices d ON d.id = ch.device_id"""


def rows(conn: sqlite3.Connection, case_id: str | None = None) -> list[sqlite3.Row]:
    where, params = ("WHERE ch.case_id = ?", [case_id]) if case_id else ("", [])
    return conn.execute(f"{_SELECT} {where} ORDER BY ch.planned_at DESC, ch.id", params).fetchall()


def row(conn: sqlite3.Connection, change_id: str) -> sqlite3.Row | None:
    return conn.execute(f"{_SELECT} WHERE ch.id = ?", (change_id,)).fetchone()


def _grouped(conn: sqlite3.Connection, sql: str, ids: list[str]) -> dict[str, list[sqlite3.Row]]:
    out: dict[str, list[sqlite3.Row]] = {}
    if not ids:
        return out
    marks = ",".join("?" for _ in ids)
    for r in conn.execute(sql.format(marks=marks), ids):
        out.setdefault(r[0], []).append(r)
    return out


def _gaps(conn: sqlite3.Connection, case_ids: list[str]) -> dict[str, sqlite3.Row]:
    ids = [c for c in case_ids if c]
    if not ids:
        return {}
    marks = ",".join("?" for _ in ids)
    return {r["case_id"]: r for r in conn.execute(f"SELECT * FROM gap_checks WHERE case_id IN ({marks})", ids)}


def records(conn: sqlite3.Connection, found: list[sqlite3.Row], full: bool) -> list[dict]:
    ids = [r["id"] for r in found]
    decided = _grouped(conn, "SELECT change_id, decision, by, why FROM change_decisions WHERE change_id IN ({marks}) ORDER BY at, rowid", ids)
    trail = _grouped(conn, "SELECT change_id, kind, at, actor FROM change_trail WHERE change_id IN ({marks}) ORDER BY id", ids)
    waits = _grouped(
        conn,
        """SELECT w.change_id, p.id AS id, p.says AS says, p.status AS status FROM change_waits w
           JOIN changes p ON p.id = w.waits_for WHERE w.change_id IN ({marks}) ORDER BY p.planned_at, p.id""",
        ids,
    )
    gaps = _gaps(conn, [r["case_id"] for r in found])
    network = network_graph.current(conn)
    reach = _ReachMemo(network)
    return [
        record(r, decided.get(r["id"], []), trail.get(r["id"], []), waits.get(r["id"], []), gaps.get(r["case_id"]), reach, full)
        for r in found
    ]


class _ReachMemo:
    """What changes reach, worked out once per scenario and subject within one read:
    a long list holds many changes to the same router."""

    def __init__(self, network: network_graph.Network):
        self.network = network
        self._blast: dict[tuple, dict] = {}
        self._preview: dict[tuple, dict] = {}

    def blast(self, scenario_text: str, subject: str | None, notes: dict) -> dict:
        key = (scenario_text, subject, json.dumps(notes, sort_keys=True))
        if key not in self._blast:
            self._blast[key] = change_reach.blast(self.network, json.loads(scenario_text), subject, notes)
        return self._blast[key]

    def preview(self, scenario_text: str, subject: str | None, conflicts: list[str]) -> dict:
        key = (scenario_text, subject, tuple(conflicts))
        if key not in self._preview:
            self._preview[key] = change_reach.preview(self.network, json.loads(scenario_text), subject, conflicts)
        return self._preview[key]


def gap_of(check: sqlite3.Row | None) -> dict | None:
    if check is None:
        return None
    gaps = json.loads(check["gaps"])
    return {"decision": check["decision"], "not_known": [{"says": g["required"]["says"]} for g in gaps]}


def record(
    r: sqlite3.Row, decisions: list, trail: list, waits: list, check: sqlite3.Row | None, reach: _ReachMemo, full: bool,
) -> dict:
    steps = json.loads(r["steps"])
    details = json.loads(r["details"] or "{}")
    scenario = r["scenario"]
    subject = r["device_id"] if r["target_kind"] == "device" else None
    out = {
        "change_id": r["id"],
        "status": r["status"],
        "domain": r["domain"],
        "case_id": r["case_id"],
        "case_title": r["case_title"],
        "planned_at": r["planned_at"],
        "says": json.loads(r["says"]),
        "diagnosis": r["diagnosis"],
        "confidence": r["confidence"],
        "device": {"name": r["device_name"] or details.get("target_name")} if (r["device_name"] or details.get("target_name")) else None,
        "target": {"kind": r["target_kind"]},
        "write_mode": r["write_mode"],
        "plan_hash": plan_hash(steps),
        "legacy": bool(r["legacy"]),
        "request": {"by": r["requested_by"], "said": r["requested_said"]} if r["requested_by"] else None,
        "authority": {"approvals": r["approvals_needed"], "approvers_only": bool(r["approvers_only"])},
        "risk": {"class": r["risk_class"], "reasons": json.loads(r["risk_reasons"])},
        "reversibility": r["reversibility"],
        "approvals": [{"by": d["by"]} for d in decisions if d["decision"] == "approve"],
        "rejections": [{"why": d["why"]} for d in decisions if d["decision"] == "reject"],
        "waits_for": [{"change_id": w["id"], "says": json.loads(w["says"]), "status": w["status"]} for w in waits],
        "steps": steps,
        "gap": gap_of(check),
        "result": r["result"],
    }
    if scenario is not None and not r["legacy"]:
        out["blast"] = reach.blast(scenario, subject, details.get("reach", {}))
    elif "reach" in details:
        out["blast"] = {"says": "", "by_kind": {}, "tools": [], "unknown": [], "subjects": [], "reached": [],
                        "truncated": False, **details["reach"]}
    if not full:
        return out
    if scenario is not None and r["target_kind"] == "device" and not r["legacy"]:
        out["preview"] = reach.preview(scenario, subject, details.get("conflicts", []))
    outcome = json.loads(r["outcome"]) if r["outcome"] else {}
    out.update({
        "candidates": details.get("candidates", []),
        "chosen": details.get("chosen"),
        "precedent": details.get("precedent", {"actions": []}),
        "trail": [{"kind": t["kind"], "at": t["at"], "actor": t["actor"]} for t in trail],
        "result": {
            "reasoning": outcome.get("reasoning") or r["result"],
            "drafted": bool(outcome.get("drafted")),
            "verified": outcome.get("verified"),
            "not_read_back": outcome.get("not_read_back", []),
        },
    })
    return out
