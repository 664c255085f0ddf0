"""The workspace's Home: what every person sees until they arrange their own."""
from __future__ import annotations

import sqlite3

from app import home
from app.seeding import once

SECTIONS = [
    {"kind": "decisions", "rows": 5},
    {"kind": "first_sight", "rows": 5},
    {"kind": "view", "view": "sla-customers", "rows": 5},
    {"kind": "cases", "rows": 5},
    {"kind": "pulse", "rows": 6},
    {"kind": "tools", "rows": 8},
]


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "home", lambda c: home.save(c, home.WORKSPACE, SECTIONS))
