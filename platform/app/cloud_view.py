"""The cloud overview, derived on every read from the setups, their changes, the accounts
and what the accounts hold."""
from __future__ import annotations

import json
import shutil
import sqlite3

from app.change_records import WAITING

STATE_SAYS = {
    "waiting": "Its change waits for approval; nothing is made before a yes.",
    "drifted": "Someone changed it in the cloud's own console.",
    "live": "Running as the platform made it.",
    "not_live": "Not applied.",
}


def _changes(conn: sqlite3.Connection) -> dict[str, list[sqlite3.Row]]:
    out: dict[str, list[sqlite3.Row]] = {}
    for r in conn.execute(
        """SELECT cc.workspace, cc.form, ch.id, ch.status, ch.planned_at, ch.requested_by,
                  (SELECT MAX(at) FROM change_trail t WHERE t.change_id = ch.id) AS moved_at
           FROM cloud_changes cc JOIN changes ch ON ch.id = cc.change_id ORDER BY ch.planned_at DESC, ch.id"""
    ):
        out.setdefault(r["workspace"], []).append(r)
    return out


def state_of(setup: sqlite3.Row, changes: list[sqlite3.Row]) -> str:
    if any(c["status"] in WAITING for c in changes):
        return "waiting"
    if setup["drift_says"]:
        return "drifted"
    return "live" if setup["live_since"] else "not_live"


def _setups(conn: sqlite3.Connection, templates: dict[str, dict]) -> list[dict]:
    changes = _changes(conn)
    held: dict[str, list[dict]] = {}
    for r in conn.execute("SELECT id, type, name, setup FROM cloud_resources WHERE setup IS NOT NULL ORDER BY type, name"):
        held.setdefault(r["setup"], []).append({"id": r["id"], "type": r["type"], "name": r["name"]})
    out = []
    for s in conn.execute("SELECT * FROM cloud_setups ORDER BY workspace"):
        mine = changes.get(s["workspace"], [])
        state = state_of(s, mine)
        last = mine[0] if mine else None
        form = json.loads(s["form"]) if s["form"] else (json.loads(last["form"]) if last else {})
        out.append({
            "workspace": s["workspace"],
            "label": templates.get(s["template"] or "", {}).get("label", s["workspace"]),
            "state": state,
            "account": s["account"],
            "resources": held.get(s["workspace"], []),
            "last": {"change_id": last["id"], "planned_at": last["planned_at"], "moved_at": last["moved_at"],
                     "asked_by": last["requested_by"]} if last else None,
            "says": STATE_SAYS[state],
            "drift": {"says": s["drift_says"]} if s["drift_says"] else None,
            "form": form,
            "template": s["template"],
            "live_since": s["live_since"],
            "changes": len(mine),
        })
    return out


def templates(conn: sqlite3.Connection) -> list[dict]:
    return [
        {"template": r["id"], "label": r["label"], "about": r["about"], "provider": r["provider"],
         "fields": json.loads(r["fields"]), "resources": json.loads(r["resources"])}
        for r in conn.execute("SELECT * FROM cloud_templates ORDER BY provider IS NULL, provider, label")
    ]


def overview(conn: sqlite3.Connection) -> dict:
    kept = templates(conn)
    setups = _setups(conn, {t["template"]: t for t in kept})
    by_type = [dict(r) for r in conn.execute(
        "SELECT type, COUNT(*) AS total, COUNT(*) - COUNT(setup) AS unmanaged FROM cloud_resources"
        " GROUP BY type ORDER BY total DESC, type")]
    accounts = conn.execute("SELECT name, provider, variables, discover FROM cloud_accounts ORDER BY name").fetchall()
    inventories = [dict(r) for r in conn.execute(
        """SELECT 'inventory:' || a.name AS source_id, a.name, COUNT(r.id) AS records, MAX(r.seen_at) AS last_at
           FROM cloud_accounts a LEFT JOIN cloud_resources r ON r.account = a.name
           WHERE a.discover = 1 GROUP BY a.name ORDER BY a.name""")]
    state = {s["workspace"]: s["state"] for s in setups}
    states = list(state.values())
    resources = sum(t["total"] for t in by_type)
    return {
        "counts": {
            "setups": len(setups), "live": states.count("live"), "waiting": states.count("waiting"),
            "drifted": states.count("drifted"), "resources": resources,
            "unmanaged": sum(t["unmanaged"] for t in by_type), "accounts": len(accounts),
        },
        "tool_ready": shutil.which("tofu") is not None,
        "drift": [
            {"workspace": r["workspace"], "says": r["drift_says"], "opened_at": r["drift_at"], "case_id": r["drift_case"]}
            for r in conn.execute("SELECT * FROM cloud_setups WHERE drift_says IS NOT NULL ORDER BY drift_at DESC")
            if state[r["workspace"]] == "drifted"
        ],
        "setups": setups,
        "by_type": by_type,
        "templates": [{k: v for k, v in t.items() if k != "resources"} for t in kept],
        "accounts": [{"name": a["name"], "provider": a["provider"], "variables": json.loads(a["variables"])} for a in accounts],
        "inventories": inventories,
    }
