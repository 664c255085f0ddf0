"""The demo's policy: two settings already changed by the owner of the demo world."""
from __future__ import annotations

import sqlite3

from app import policy
from app.seeding import once

CHANGED = [
    ("close_when_quiet_for", 45, "Radio links flap at dusk; closing sooner reopened them"),
    ("ticket_by_class", {"gold": 5, "silver": 30}, "Gold customers pay for a faster ticket"),
]


def _lay(conn: sqlite3.Connection) -> None:
    for key, value, why in CHANGED:
        policy.change(conn, key, value, "Thandi Mokoena", why)


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "policy", _lay)
