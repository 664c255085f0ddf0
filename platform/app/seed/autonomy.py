"""The demo world's autonomy: kinds of change with records that earned L3, still need clean
changes, or are blocked by an unsafe proposal; ceilings; standing orders in each live state;
background agents with and without a switch; and what people said about the work."""
from __future__ import annotations

import json
import sqlite3

from app import clock
from app.seeding import insert, once, stable_id

# (action type, target kind, product, model version, base risk, successes, failures, unsafe)
OPERATIONS = [
    ("wireless_frequency", "device", "mANTBox 52 15s", "7.15", "low", 30, 0, 0),
    ("queue_limit", "device", "*", "", "low", 10, 1, 0),
    ("service_disable", "device", "CCR2004-16G-2S+", "7.14", "medium", 18, 0, 1),
    ("ospf_cost", "device", "*", "", "high", 4, 1, 0),
    ("ticket_contact", "tool", "*", "", "low", 40, 0, 0),
]

# (action type, ceiling, by, why)
CEILINGS = [
    ("wireless_frequency", "L4", "Thandi Mokoena", "channel moves are routine on the towers"),
    ("ospf_cost", "L2", "Thandi Mokoena", "routing stays with a person"),
]

# (key, name, operations, state, max risk, customers, per hour, windows, why, drafted by, approved by)
ORDERS = [
    ("sectors", "Move crowded sectors off interference", ["wireless_frequency"], "draft", "low", 40, 80, ["07:00-19:00"],
     "A channel move is undone within a second if the sector does not come back", "Sipho Ndaba", None),
    ("contacts", "Keep customer contacts current", ["ticket_contact"], "active", "low", 1, 10, [],
     "Only one customer's contact list changes, and the ticket desk keeps the old one", "Sipho Ndaba", "human:Thandi Mokoena"),
    ("queues", "Queue limits off-peak", ["queue_limit"], "suspended", "medium", 25, 5, ["22:00-05:00"],
     "Queue limits are read back at once", "Thandi Mokoena", "human:Sipho Ndaba"),
]

# (id, name, does, never alone, setting, choices, value, display)
AGENTS = [
    ("triage", "Triage", "Groups alarms into incidents and finds their cause.", "Opens a supplier ticket",
     None, None, None, "always on"),
    ("soc", "Security desk", "Works the security findings on the devices.", "Blocks an address on a router",
     "soc_mode", ["off", "suggest", "act"], "suggest", ""),
    ("chaser", "Supplier chaser", "Follows up suppliers that are late to acknowledge.", "Escalates to a supplier's manager",
     "supplier_chase", ["off", "draft", "send"], "draft", ""),
]

# (verdict, by, target, note, days ago)
VERDICTS = [
    ("right", "Thandi Mokoena", "case", "", 2),
    ("partly", "Sipho Ndaba", "change", "right cause, but the queue was too small", 5),
    ("wrong", "Sipho Ndaba", "case", "it was the power, not the radio", 9),
    ("right", "Thandi Mokoena", "change", "", 12),
]


def _lay(conn: sqlite3.Connection) -> None:
    for action, target, product, model, risk, successes, failures, unsafe in OPERATIONS:
        insert(conn, "autonomy_operations", [dict(action_type=action, target_kind=target, product=product,
                                                  model_version=model, base_risk=risk)])
        outcomes = ["success"] * successes + ["failure"] * failures + ["unsafe"] * unsafe
        conn.executemany(
            "INSERT INTO autonomy_outcomes (action_type, target_kind, product, model_version, outcome, at) VALUES (?, ?, ?, ?, ?, ?)",
            [(action, target, product, model, outcome, clock.ago(days=60 - n % 60)) for n, outcome in enumerate(outcomes)],
        )
    for action, ceiling, by, why in CEILINGS:
        insert(conn, "autonomy_ceilings", [dict(action_type=action, ceiling=ceiling, by=by, why=why, at=clock.ago(days=10))])
    for key, name, ops, state, risk, customers, per_hour, windows, why, by, approver in ORDERS:
        insert(conn, "standing_orders", [dict(
            id="so-" + stable_id("order:" + key)[:10], name=name, operations=json.dumps(ops), state=state, max_risk=risk,
            max_customers=customers, budget_per_hour=per_hour, windows=json.dumps(windows),
            valid_until=clock.ago(days=-60), why=why, created_by=by, created_at=clock.ago(days=20), approved_by=approver)])
    for position, (agent, name, does, never, setting, choices, value, display) in enumerate(AGENTS):
        insert(conn, "background_agents", [dict(id=agent, position=position, name=name, does=does, never_alone=never,
                                                setting=setting, display=display)])
        if setting:
            insert(conn, "agent_settings", [dict(key=setting, value=value, choices=json.dumps(choices))])
    for verdict, by, target, note, days in VERDICTS:
        insert(conn, "feedback", [dict(target=target, target_id="seed", verdict=verdict, note=note, by=by,
                                       at=clock.ago(days=days))])
    insert(conn, "personal_agents", [dict(person="Thandi Mokoena", text="a summary of the night's changes at 07:00")])


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "autonomy", _lay)
