"""Log line shapes the demo platform learned; two still wait for a person's reading."""
from __future__ import annotations

import sqlite3

from app import clock
from app.seeding import insert, once

PATTERNS = [
    ("ospf-neighbor-down", "OSPF neighbor <ip> state change from Full to Down", 0, 60 * 24 * 30),
    ("wlan-noise", "wlan1: noise floor <n> dBm above threshold", 1, 45),
    ("ups-on-battery", "ups: on battery, <n>% charge, <n> minutes left", 1, 20),
    ("bgp-session-reset", "BGP session <name> reset: hold timer expired", 0, 60 * 24 * 8),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "event_patterns", (
        dict(shape_key=k, shape=s, waiting_for_a_person=w, seen_at=clock.ago(minutes=m)) for k, s, w, m in PATTERNS
    ))


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "learned", _lay)
