"""GET /security/overview over 10,000 more findings (a tenth with a case): median time and
answer size, in-process on a scratch database, beside the peer of reading the same
findings with one SELECT.

Run: .venv/bin/python bench/security_overview.py (from the repository root)."""
import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "platform"))
os.environ["VOSTRELANE_DATA_DIR"] = tempfile.mkdtemp(prefix="vostrelane-bench-")
os.environ["VOSTRELANE_PAGE_ORIGINS"] = "http://localhost"

from fastapi.testclient import TestClient  # noqa: E402

from app import db, lifecycle, sessions, settings  # noqa: E402
from app.server import create_app  # noqa: E402

COUNT, ROUNDS = 10_000, 15
SEVERITIES = ("critical", "high", "medium", "low", "informational")


def fill(conn) -> None:
    conn.execute("BEGIN")
    for i in range(COUNT):
        fid = f"finding-bench-{i}"
        source = f"10.{i % 200}.{i % 250}.{i % 240 + 1}" if i % 2 else f"45.{i % 200}.{i % 250}.{i % 240 + 1}"
        conn.execute(
            "INSERT INTO security_findings (id, title, severity, open, status, source_address, target_address, tool,"
            " first_seen, last_said) VALUES (?, ?, ?, ?, 'New', ?, '10.0.0.1', 'soc-siem', '2026-12-01T00:00:00Z', ?)",
            (fid, f"Bench finding {i}", SEVERITIES[i % 5], int(i % 3 != 0), source, f"2026-12-{1 + i % 28:02d}T00:00:00Z"))
        if i % 10 == 0:
            conn.execute("INSERT INTO security_cases (id, finding_id, title, says, opened_at) VALUES (?, ?, ?, 'Bench.',"
                         " '2026-12-01T00:00:00Z')", (f"sec-bench-{i}", fid, f"Bench finding {i}"))
    conn.execute("COMMIT")


def median_ms(fn) -> float:
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000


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
        answer = client.get("/api/security/overview")
        assert answer.status_code == 200, answer.text
        ours = median_ms(lambda: client.get("/api/security/overview"))
        peer = median_ms(lambda: conn.execute("SELECT * FROM security_findings").fetchall())
    print(f"/security/overview, {COUNT:,} more findings: {ours:.0f} ms median, {len(answer.content) / 1e6:.1f} MB;"
          f" one SELECT of the findings {peer:.1f} ms ({ours / peer:.0f}× that)")


if __name__ == "__main__":
    main()
