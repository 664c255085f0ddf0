"""An older incident for the service report's 90 days: a supplier that never acknowledged it,
and a customer kept down beyond their SLA target."""
from __future__ import annotations

import sqlite3

from app import clock
from app.seed import desk
from app.seeding import insert, once, stable_id

OPENED = 60 * 24 * 50
LASTED = 300


def _lay(conn: sqlite3.Connection) -> None:
    case = stable_id("case:randburg-transit-loss")
    insert(conn, "cases", [dict(
        id=case, title="Randburg lost its transit in the storm", status="resolved", phase="closed",
        about_id="link:sablewire-transit", opened_by="link_watch", opened_at=clock.ago(minutes=OPENED),
        resolved_at=clock.ago(minutes=OPENED - LASTED), ticket="SW-T-19020", incident_type="communicationsAlarm",
        cause_name="transit_outage", cause_statement="Sablewire's Randburg node lost power in the storm.")])
    insert(conn, "case_customers", (dict(case_id=case, customer_id=f"customer:{c}") for c in ("randburg-accountants", "randburg-church")))
    insert(conn, "case_suppliers", [dict(case_id=case, supplier_id="supplier:sablewire", engaged_at=clock.ago(minutes=OPENED - 5),
                                         released_at=clock.ago(minutes=OPENED - LASTED))])
    insert(conn, "supplier_tickets", [dict(
        case_id=case, supplier_id="supplier:sablewire", channel="email", mode="assisted", their_ref=None, state="closed",
        logged_at=clock.ago(minutes=OPENED - 5), acknowledged_at=None, ack_target_min=30, chases=3)])


def seed(conn: sqlite3.Connection) -> None:
    desk.seed(conn)
    once(conn, "report", _lay)
