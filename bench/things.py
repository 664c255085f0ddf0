"""GET /things over 10,000 customers of one kind: p95 of search, filter, sort and page 400,
in-process on a scratch database, beside the peer of reading the same rows with one SELECT.

Run: .venv/bin/python bench/things.py (from the repository root)."""
import os
import sqlite3
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "platform"))
os.environ["VOSTRELANE_DATA_DIR"] = tempfile.mkdtemp(prefix="vostrelane-bench-")

from fastapi.testclient import TestClient  # noqa: E402

from app import db, lifecycle, sessions, settings  # noqa: E402
from app.server import create_app  # noqa: E402

COUNT, ROUNDS = 10_000, 40


def fill(conn: sqlite3.Connection) -> None:
    conn.execute("BEGIN")
    for i in range(COUNT):
        cid = f"customer:bench-{i}"
        conn.execute("INSERT INTO customers (id, name, site_id, device_id, plan, sla_tier) VALUES (?, ?, ?, ?, ?, ?)",
                     (cid, f"Bench customer {i:05d}", "site:kyalami-tower", "device:kyalami-sector-2",
                      f"Home wireless {20 + i % 4 * 10}", ("gold", "silver", None)[i % 3]))
        conn.execute("INSERT INTO customer_billing VALUES (?, ?, ?)", (cid, 299 + i % 50, (i % 7) * 10.0))
        if i % 10 == 0:
            conn.execute("INSERT INTO thing_names VALUES (?, ?, 'billing')", (cid, f"BEN-{i:05d}"))
    conn.execute("COMMIT")


def p95(fn) -> float:
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return statistics.quantiles(times, n=20)[18] * 1000


def main() -> None:
    s = settings.load()
    db.configure(s.database)
    lifecycle.prepare_database()
    conn = db.connect()
    fill(conn)
    account = conn.execute("INSERT INTO accounts (username, person, password_hash, has_password) "
                           "VALUES ('b@x.example', 'Bench', '', 0)").lastrowid
    token = sessions.start(conn, account, None, "web")
    with TestClient(create_app(s), base_url="http://localhost") as client:
        client.headers["Authorization"] = f"Bearer {token}"
        peer = p95(lambda: conn.execute("SELECT * FROM customers c JOIN customer_billing b "
                                        "ON b.customer_id = c.id").fetchall())
        for label, params in [
            ("search", {"q": "ben-0042"}),
            ("filter", {"f": ["sla_tier:=:gold", "past_due:>:20"]}),
            ("sort", {"sort": "monthly_fee", "dir": "desc"}),
            ("page 400", {"page": 400, "size": 25}),
        ]:
            query = {"kind": "customer", "page": 1, "size": 25, **params}
            assert client.get("/api/things", params=query).status_code == 200
            ms = p95(lambda: client.get("/api/things", params=query))
            print(f"/things {label:9s} p95 {ms:7.1f} ms   {ms / peer:5.1f}x one SELECT of the rows ({peer:.1f} ms)")


if __name__ == "__main__":
    main()
