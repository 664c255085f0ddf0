"""The demo's personal views: Thandi Mokoena looks after Pretoria East and Kestrel first."""
from __future__ import annotations

import sqlite3

from app import lens
from app.seeding import once

VIEWS = {
    "Thandi Mokoena": {
        "focus": {"sites": ["Pretoria East PoP"], "suppliers": ["Kestrel Fibre"], "sla_first": True},
        "order": ["incidents", "needs_person", "site_health", "activity"],
        "density": "comfortable",
        "notes": "Pretoria side; check Kestrel's portal at shift start",
    },
}


def _lay(conn: sqlite3.Connection) -> None:
    for person, view in VIEWS.items():
        lens.write(conn, person, view)


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "lens", _lay)
