"""What the spaces show beyond the changes and tools laid before: a business change waiting for
a person, and a business tool that writes live (by approval)."""
from __future__ import annotations

import sqlite3

from app.seed import connections, inlay
from app.seeding import once

BUSINESS_CHANGE = dict(
    key="billing-credit-fwl", status="proposed", domain="business", target="tool", minutes=12, target_name="Billing",
    says=["Credit Fourways Logistics for Tuesday's outage"],
    steps=[{"says": "Add a credit note of R 1 250 to FWL-0042",
            "changes": [{"address": "billing.credit_note/FWL-0042", "actions": ["create"]}],
            "undo": "the credit note is voided", "inverse": [{"address": "billing.credit_note/FWL-0042", "actions": ["delete"]}]}],
    risk="low", reversibility="R1", reasons=["One customer's account gains a credit note."],
    reach={"says": "One customer's billing account.", "by_kind": {"customer": 1}, "tools": ["Billing"]},
)


def _lay(conn: sqlite3.Connection) -> None:
    inlay._insert_change(conn, BUSINESS_CHANGE, BUSINESS_CHANGE["steps"], "proposed", None, BUSINESS_CHANGE["says"],
                         BUSINESS_CHANGE["reasons"], None)
    conn.execute("UPDATE sources SET write_mode = 'live' WHERE name = 'billing'")


def seed(conn: sqlite3.Connection) -> None:
    inlay.seed(conn)
    connections.seed(conn)
    once(conn, "spaces", _lay)
