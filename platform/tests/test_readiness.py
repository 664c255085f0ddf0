"""Getting ready: the steps and their percentage, the system's checks for those who may change
settings, and the practice change, which really changes the practice settings and puts them back."""
from __future__ import annotations

import pytest

from app import db
from people import signed_in


@pytest.fixture
def owner(client):
    client.headers.update(signed_in(client))
    return client


def test_steps_percent_and_next(owner):
    r = owner.get("/api/readiness").json()
    done = sum(s["done"] for s in r["steps"])
    assert r["percent"] == round(100 * done / len(r["steps"])) < 100
    assert r["next"] == next(s["id"] for s in r["steps"] if not s["done"])
    assert any(s["action"].get("call") for s in r["steps"]) and any(s["action"].get("screen") for s in r["steps"])
    assert set(r["ai"]) == {"byok", "local", "managed"}


def test_the_system_checks_need_the_setting_ability(owner, client):
    r = owner.get("/api/readiness/system").json()
    assert {c["status"] for c in r["checks"]} == {"ok", "warn", "fail"}
    assert r["percent"] == round(100 * sum(c["status"] == "ok" for c in r["checks"]) / len(r["checks"]))
    assert client.get("/api/readiness/system", headers=signed_in(client, "member")).status_code == 403


def test_the_practice_changes_the_setting_and_restores_it(owner):
    conn = db.connect()
    before = {r["key"]: r["value"] for r in conn.execute("SELECT key, value FROM practice_settings")}
    result = owner.post("/api/readiness/practice", json={}).json()
    assert result["status"] == "rolled_back" and result["restored"] is True
    assert [p["before"] for p in result["plan"]] == [before[p["setting"]] for p in result["plan"]]
    kinds = [c["kind"] for c in result["calls"]]
    assert kinds == ["forward"] * len(result["plan"]) + ["compensate"] * len(result["plan"])
    calls = conn.execute("SELECT kind, setting, value, sent FROM practice_calls ORDER BY id").fetchall()
    # Forward calls wrote the practice values; the compensation ran in reverse order.
    assert [c["value"] for c in calls[: len(result["plan"])]] == [p["after"] for p in result["plan"]]
    assert [c["setting"] for c in calls[len(result["plan"]):]] == [p["setting"] for p in reversed(result["plan"])]
    assert all(c["sent"] for c in calls)
    assert {r["key"]: r["value"] for r in conn.execute("SELECT key, value FROM practice_settings")} == before
    step = next(s for s in owner.get("/api/readiness").json()["steps"] if s["action"].get("call"))
    assert step["done"] is True
    conn.close()
