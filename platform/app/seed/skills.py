"""The demo's built-in skills: advisory ones and ones that may propose changes to a tool."""
from __future__ import annotations

import json
import sqlite3

from app import clock
from app.seeding import insert, once

# (name, description, acts, scripts)
SKILLS = [
    ("fault-triage", "Group alarms into one fault, name its likely cause and who owns it.", [], []),
    ("supplier-escalation", "Write to a supplier when its circuit fails, with the evidence it asks for.",
     ["tool:tickets"], []),
    ("billing-credit-notes", "Propose a credit note when a customer with a service level was down past its target.",
     ["tool:billing", "tool:splynx"], ["credit_calc.py"]),
    ("router-hardening", "Explain a router's weak spots against its maker's hardening guide.", [], []),
]


def _lay(conn: sqlite3.Connection) -> None:
    at = clock.ago(days=30)
    insert(conn, "skills", (
        dict(name=n, description=d, origin="built_in", acts=json.dumps(a), scripts=json.dumps(s), added_at=at)
        for n, d, a, s in SKILLS
    ))
    insert(conn, "skill_pins", [dict(skill="fault-triage", pinned_by="Thandi Mokoena", pinned_at=at)])


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "skills", _lay)
