"""GET /sources and GET /store over 1,000 sources (20 events each) and 1,000 Store
items, in-process on a scratch database: each route's read and its JSON, beside the
peer of the same rows read with one plain SELECT each and written as JSON. Each
reads a fixed number of queries whatever the count, so the ratio stays near the
work of the joins. Goal: each under 100 ms.

Run: .venv/bin/python bench/connections_reads.py (from the repository root)."""
import json
import os
import sqlite3
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "platform"))
os.environ["VOSTRELANE_DATA_DIR"] = tempfile.mkdtemp(prefix="vostrelane-bench-")

from support.timing import alternating  # noqa: E402

from app import db, lifecycle, settings  # noqa: E402
from app.routes import connections, store  # noqa: E402

COUNT, EVENTS = 1_000, 20


def fill(conn: sqlite3.Connection) -> None:
    conn.execute("BEGIN")
    for i in range(COUNT):
        name = f"bench-{i:04d}"
        conn.execute("INSERT INTO sources (name, label, kind, attached_at, config) VALUES (?, ?, ?, ?, ?)",
                     (name, f"Bench source {i}", ("webhook", "routeros", "snmp")[i % 3], "2026-12-01T00:00:00Z",
                      json.dumps({"targets": [{"address": f"10.1.{i // 250}.{i % 250}"}]})))
        conn.executemany("INSERT INTO source_events (source, at, payload) VALUES (?, ?, ?)",
                         [(name, f"2026-12-16T05:{n:02d}:00Z", '{"alert": "probe"}') for n in range(EVENTS)])
        conn.execute("INSERT INTO store_items (id, position, kind, name, about, way) VALUES (?, ?, ?, ?, ?, ?)",
                     (f"bench-item-{i}", 100 + i, ("connector", "tool", "model")[i % 3], f"Bench item {i}",
                      "Something the AI can use.", "catalogue"))
    conn.execute("COMMIT")


def main() -> None:
    s = settings.load()
    db.configure(s.database)
    lifecycle.prepare_database()
    conn = db.connect()
    fill(conn)
    results = []
    for label, ours, peer in [
        ("GET /sources", lambda: json.dumps(connections.sources(conn, None)),
         lambda: json.dumps([dict(r) for r in conn.execute("SELECT name, label, kind, enabled, on_trial, write_mode, config, health FROM sources")])),
        ("GET /store", lambda: json.dumps(store.store(conn, None, frozenset())),
         lambda: json.dumps([dict(r) for r in conn.execute("SELECT * FROM store_items")])),
    ]:
        best_ours, best_peer = alternating(ours, peer, rounds=15)
        results.append((label, best_ours, best_peer))
    for label, best_ours, best_peer in results:
        print(f"{label}, {COUNT:,} rows: {best_ours * 1000:.1f} ms (goal under 100 ms); plain SELECT and JSON "
              f"{best_peer * 1000:.1f} ms: ratio ours / peer {best_ours / best_peer:.2f}")


if __name__ == "__main__":
    main()
