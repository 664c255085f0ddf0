"""Containment of a finding's address: a block at the edge for an outsider, a cut-off from
the internet for one of the organisation's own hosts. Each is a change of the Commit Deck;
its state is read from that change, and its end from when it was applied."""
from __future__ import annotations

import sqlite3
from datetime import timedelta

import vostrelane_native as native

from app import change_drafts, clock, network_graph, security_rules
from app.change_records import WAITING

ACTIVE = ("waiting", "applying", "in force")
_STATES = {
    **{s: "waiting" for s in WAITING},
    **{s: "applying" for s in ("approved", "applying", "verifying")},
    "rejected": "declined",
    "needs_human": "check",
    "compensating": "check",
}
SAYS = {"waiting": "Waiting for a person", "applying": "Being applied", "in force": "In force",
        "ended": "Ended as approved", "declined": "Declined", "check": "Needs a check", "not applied": "Not applied"}
MENU = "/ip/firewall/address-list"


def is_inside(address: str, own_networks: list[str]) -> bool:
    return native.ip_in_ranges(address, [*security_rules.PRIVATE_RANGES, *own_networks])


def state(status: str, ends_at: str | None) -> str:
    if status == "committed":
        return "in force" if ends_at and ends_at > clock.iso(clock.now()) else "ended"
    return _STATES.get(status, "not applied")


def records(conn: sqlite3.Connection) -> list[dict]:
    out = []
    for r in conn.execute(
        """SELECT c.*, ch.status, ch.requested_by, ch.planned_at,
                  (SELECT MAX(at) FROM change_trail t WHERE t.change_id = ch.id AND t.kind = 'change_succeeded') AS applied_at
           FROM containments c JOIN changes ch ON ch.id = c.change_id ORDER BY ch.planned_at DESC, c.change_id"""
    ):
        ends_at = clock.iso(clock.parse(r["applied_at"]) + timedelta(hours=r["hours"])) if r["applied_at"] else None
        now = state(r["status"], ends_at)
        out.append({"change_id": r["change_id"], "finding_id": r["finding_id"], "operation": r["operation"],
                    "address": r["address"], "reason": r["reason"], "where": r["edge"], "state": now, "says": SAYS[now],
                    "ends_at": ends_at, "asked_by": r["requested_by"], "planned_at": r["planned_at"]})
    return out


def active_for(containments: list[dict], address: str | None) -> dict | None:
    return next((c for c in containments if c["address"] == address and c["state"] in ACTIVE), None)


def _step(operation: str, address: str, hours: int, finding: str) -> dict:
    listed = security_rules.QUARANTINE_LIST if operation == "quarantine_address" else security_rules.BLOCK_LIST
    sets = {"list": listed, "address": address, "timeout": f"{hours}h", "comment": f"finding {finding}"}
    command = native.routeros_command(MENU, "add", None, list(sets.items()))
    remove = (f"/ip firewall address-list remove [find list={native.routeros_quote(listed)}"
              f" address={native.routeros_quote(address)}]")
    words = "Cut {a} off from the internet" if operation == "quarantine_address" else "Block {a} at the edge"
    return {"says": words.format(a=address) + f" for {hours} hours", "menu": MENU, "verb": "add", "item": None,
            "previous": {}, "sets": sets, "command": command, "inverse_command": remove}


def plan(conn: sqlite3.Connection, finding: sqlite3.Row, edge: sqlite3.Row, hours: int, inside: bool,
         by: str | None) -> str:
    """Plans the containment as a waiting change on the edge router; returns the change's id."""
    address = finding["source_address"]
    operation = "quarantine_address" if inside else "block_address"
    if inside:
        host = conn.execute("SELECT id FROM devices WHERE address = ?", (address,)).fetchone()
        scenario = {"blocked": [host["id"]]} if host else {}
        reason = f"One of your own hosts is named by a {finding['severity']} finding: {finding['title']}"
    else:
        scenario = {}
        reason = f"An outside address is named by a {finding['severity']} finding: {finding['title']}"
    network_graph.current(conn)  # built now, so a broken inventory shows here and not on the change's page
    step = _step(operation, address, hours, finding["id"])
    change_id = change_drafts.plan(conn, change_drafts.Draft(
        domain="security", says=[step["says"]], steps=[step], risk="medium" if inside else "low", reasons=[reason],
        reversibility="R1", target_kind="device", device_id=edge["id"], write_mode=edge["write_mode"],
        requested_by=by, requested_said=reason, scenario=scenario,
        details={"target_name": edge["name"]},
    ))
    conn.execute(
        "INSERT INTO containments (change_id, finding_id, operation, address, hours, reason, edge) VALUES (?, ?, ?, ?, ?, ?, ?)",
        (change_id, finding["id"], operation, address, hours, reason, edge["name"]),
    )
    return change_id

