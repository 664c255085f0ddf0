"""The wall's overview reads its figures with the same few queries however
many cases the world holds."""
from __future__ import annotations

from app import db, many_cases
from app.db import connection


def overview_queries(client) -> tuple[int, dict]:
    statements: list[str] = []

    def traced():
        conn = db.connect(check_same_thread=False)
        conn.set_trace_callback(statements.append)
        try:
            yield conn
        finally:
            conn.close()

    client.app.dependency_overrides[connection] = traced
    try:
        r = client.get("/api/console/overview")
    finally:
        del client.app.dependency_overrides[connection]
    assert r.status_code == 200
    return len([s for s in statements if s.lstrip().upper().startswith("SELECT")]), r.json()


def test_the_overview_queries_do_not_grow_with_the_cases(client, monkeypatch):
    monkeypatch.setenv("VOSTRELANE_AUTH_REQUIRED", "0")
    demo, before = overview_queries(client)
    with db.connect() as conn:
        many_cases.add(conn, resolved=10_000, open_=200)
    busy, after = overview_queries(client)
    assert busy == demo
    assert after["open"] == before["open"] + 200
    assert after["customers_affected"] >= before["customers_affected"]
