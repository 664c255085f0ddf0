"""The estate every space reads: per domain its counts, status and headline, the changes
that wait for a person and the recent ones, all derived from the base tables on each read."""
from __future__ import annotations

import json
import sqlite3

from app.change_plans import plan_hash
from app.change_records import WAITING
from app.estate_pulse import estate_pulse
from app.routes.overview import OPEN

DOMAINS = ("network", "cloud", "security", "business")

# Tools by the domain they serve: the network's own monitoring and the business systems.
NETWORK_KINDS = {"routeros", "radio", "syslog", "snmp", "declared"}
BUSINESS_KINDS = {"tickets", "billing", "splynx", "mailbox", "tmf621", "portal", "mcp", "tool_bridge", "webhook", "statuspage"}
CLOUD_KINDS = {"aws", "azure", "gcp", "terraform", "cloud"}

PLAIN = {
    "approved": "approved, runs next",
    "applying": "being applied",
    "verifying": "being checked",
    "compensating": "being undone",
    "committed": "done and checked",
    "rolled_back": "undone exactly",
    "needs_human": "needs a person",
    "closed": "closed by a person",
    "rejected": "turned down",
    "expired": "expired",
    "drafted": "recorded as a draft",
    "refused": "refused",
}

ACTIVITY_LIMIT = 30


def _domain_of_kind(kind: str) -> str | None:
    if kind in NETWORK_KINDS:
        return "network"
    if kind in BUSINESS_KINDS:
        return "business"
    if kind in CLOUD_KINDS:
        return "cloud"
    return None


def _says(r: sqlite3.Row, steps: list) -> str:
    """The change in words, with its first step as the bracketed detail when that says more."""
    sentences = json.loads(r["says"])
    head = sentences[0] if sentences else (r["diagnosis"] or r["id"])
    detail = steps[0].get("says") if steps and isinstance(steps[0], dict) else None
    return f"{head} [{detail}]" if detail and detail != head else head


def _where(r: sqlite3.Row) -> str | None:
    details = json.loads(r["details"] or "{}")
    return r["device_name"] or details.get("target_name")


def _changes(conn: sqlite3.Connection) -> list[sqlite3.Row]:
    return conn.execute(
        """SELECT ch.*, d.name AS device_name,
                  (SELECT MAX(t.at) FROM change_trail t WHERE t.change_id = ch.id) AS moved_at
           FROM changes ch LEFT JOIN devices d ON d.id = ch.device_id
           ORDER BY ch.planned_at DESC, ch.id"""
    ).fetchall()


def needs_you(rows: list[sqlite3.Row]) -> list[dict]:
    out = []
    for r in rows:
        if r["status"] not in WAITING:
            continue
        steps = json.loads(r["steps"])
        out.append({
            "domain": r["domain"], "change_id": r["id"], "asked_by": r["requested_by"], "says": _says(r, steps),
            "said": r["requested_said"], "where": _where(r), "planned_at": r["planned_at"],
            "reversibility": r["reversibility"], "risk": r["risk_class"], "plan_hash": plan_hash(steps),
        })
    return out


def activity(rows: list[sqlite3.Row]) -> list[dict]:
    moved = [r for r in rows if r["status"] not in WAITING]
    moved.sort(key=lambda r: r["moved_at"] or r["planned_at"], reverse=True)
    return [
        {
            "domain": r["domain"], "change_id": r["id"], "by": r["requested_by"] or "agent", "asked_by": r["requested_by"],
            "says": _says(r, json.loads(r["steps"])), "said": r["requested_said"],
            "plain": PLAIN.get(r["status"], r["status"].replace("_", " ")), "moved_at": r["moved_at"] or r["planned_at"],
        }
        for r in moved[:ACTIVITY_LIMIT]
    ]


def _headline(domain: str, counts: dict) -> str:
    incidents, waiting = counts["open_incidents"], counts["changes_waiting"]
    parts = []
    if incidents:
        parts.append(f"{incidents} open incident{'s' if incidents != 1 else ''}")
    if waiting:
        parts.append(f"{waiting} change{'s' if waiting != 1 else ''} waiting for you")
    if parts:
        return " · ".join(parts)
    if domain == "business":
        return f"{counts['tools']} tool{'s' if counts['tools'] != 1 else ''} connected, nothing waiting"
    return "Nothing needs you right now"


def estate(conn: sqlite3.Connection) -> dict:
    rows = _changes(conn)
    waiting = needs_you(rows)
    tools: dict[str, list[dict]] = {d: [] for d in DOMAINS}
    for s in conn.execute("SELECT label, kind, write_mode FROM sources WHERE enabled = 1 ORDER BY label"):
        domain = _domain_of_kind(s["kind"])
        if domain:
            tools[domain].append({"name": s["label"], "mode": s["write_mode"]})
    devices = conn.execute("SELECT COUNT(*) FROM devices").fetchone()[0]
    incidents = conn.execute(f"SELECT COUNT(*) FROM cases WHERE {OPEN}").fetchone()[0]
    done: dict[str, int] = {}
    for r in rows:
        if r["status"] == "committed":
            done[r["domain"]] = done.get(r["domain"], 0) + 1
    present = {
        "network": devices > 0,
        "security": devices > 0,
        "cloud": bool(tools["cloud"]) or any(r["domain"] == "cloud" for r in rows),
        "business": bool(tools["business"]),
    }
    domains = []
    for domain in DOMAINS:
        if not present[domain]:
            continue
        counts = {
            "open_incidents": incidents if domain == "network" else 0,
            "changes_waiting": sum(1 for w in waiting if w["domain"] == domain),
            "devices": devices if domain in ("network", "security") else 0,
            "tools": len(tools[domain]),
            "actions_done": done.get(domain, 0),
        }
        status = "action" if counts["changes_waiting"] else "attention" if counts["open_incidents"] else "calm"
        domains.append({"domain": domain, "status": status, "headline": _headline(domain, counts), "counts": counts,
                        "tools": tools[domain]})
    return {"domains": domains, "needs_you": waiting, "activity": activity(rows), "pulse": estate_pulse(conn)}
