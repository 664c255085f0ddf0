"""A busier world for load and query-count checks: many resolved and open
cases added to the demo world, each touching one customer."""
from __future__ import annotations

import sqlite3
from datetime import timedelta

from app import clock
from app.seeding import stable_id


def add(conn: sqlite3.Connection, resolved: int = 10_000, open_: int = 200) -> None:
    customers = [row[0] for row in conn.execute("SELECT id FROM customers ORDER BY id")]
    now = clock.now()
    rows, links = [], []
    for i in range(resolved + open_):
        case_id = stable_id(f"many-cases:{i}")
        is_open = i >= resolved
        opened = now - timedelta(minutes=10 + (i % 20_000) * 7)
        rows.append((
            case_id, f"Generated case {i}", "open" if is_open else "resolved", "diagnosing" if is_open else "closed",
            "link_watch", clock.iso(opened), None if is_open else clock.iso(opened + timedelta(minutes=45)),
            f"GEN-{i}" if i % 3 == 0 else None,
        ))
        if customers:
            links.append((case_id, customers[i % len(customers)]))
    with conn:
        conn.executemany(
            "INSERT OR IGNORE INTO cases (id, title, status, phase, opened_by, opened_at, resolved_at, ticket)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            rows,
        )
        conn.executemany("INSERT OR IGNORE INTO case_customers (case_id, customer_id) VALUES (?, ?)", links)
