"""How far the demo tools are believed, how each is corrected, a second claim on the Kestrel
circuit's capacity and a person's word on Fourways' service level. With the claims of the
things area this gives one fact settled by a person, one decided by the evidence with two
stale tools (one written, one a system of record) and one left undecided."""
from __future__ import annotations

import sqlite3

from app import clock
from app.seeding import insert, once

# (tool, attribute, reliability)
RELIABILITY = [
    ("tickets", "capacity_mbps", 0.9), ("routers", "capacity_mbps", 0.55), ("billing", "capacity_mbps", 0.5),
    ("routers", "model", 0.7), ("radios", "model", 0.65),
    ("billing", "sla_tier", 0.8), ("tickets", "sla_tier", 0.7),
]

# (tool, takes writes, system of record, owner)
ROLES = [
    ("routers", 1, 0, "the network team"),
    ("radios", 1, 0, "the radio team"),
    ("tickets", 1, 0, "the NOC desk"),
    ("billing", 0, 1, "finance"),
    ("syslog", 0, 0, "the network team"),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "tool_reliability", (dict(tool=t, attribute=a, reliability=r) for t, a, r in RELIABILITY))
    insert(conn, "tool_roles", (dict(tool=t, takes_writes=w, system_of_record=s, owner=o) for t, w, s, o in ROLES))
    insert(conn, "thing_claims", [dict(thing_id="link:kestrel-4472", attribute="capacity_mbps", tool="billing",
                                       value="1000", at=clock.ago(days=3))])
    insert(conn, "fact_words", [dict(subject_id="customer:fourways-logistics", attribute="sla_tier", value="gold",
                                     by="Thandi Mokoena", at=clock.ago(minutes=90))])


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "truths", _lay)
