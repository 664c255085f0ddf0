"""What billing says of each customer, and the three things the tools disagree about."""
from __future__ import annotations

import re
import sqlite3

from app import clock
from app.seeding import insert, once

PAST_DUE = {"customer:midrand-motors": 1890.0, "customer:home-pillay": 449.0, "customer:randburg-church": 650.0}

# (thing, attribute, tool, value the tool claims, minutes ago); each differs from the record.
CLAIMS = [
    ("customer:fourways-logistics", "sla_tier", "tickets", "silver", 180),
    ("device:kyalami-sector-2", "model", "radios", "mANTBox 19s", 600),
    ("link:kestrel-4472", "capacity_mbps", "tickets", "10000", 1440),
]


def monthly_fee(plan: str) -> float:
    speed = int(m.group(1)) if (m := re.search(r"(\d+)\s*$", plan)) else 0
    return round(450 + speed * 2.5 if plan.startswith(("Business", "Education")) else 299 + speed * 4, 2)


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "customer_billing", (
        dict(customer_id=r["id"], monthly_fee=monthly_fee(r["plan"]), past_due=PAST_DUE.get(r["id"], 0.0))
        for r in conn.execute("SELECT id, plan FROM customers").fetchall()
    ))
    insert(conn, "thing_claims", (
        dict(thing_id=t, attribute=a, tool=tool, value=v, at=clock.ago(minutes=m)) for t, a, tool, v, m in CLAIMS
    ))


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "things", _lay)
