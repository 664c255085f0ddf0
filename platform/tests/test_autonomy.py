"""Autonomy: the Wilson rule and the clean changes still needed, ceilings, standing orders under
four eyes, and the agents' switches."""
from __future__ import annotations

import math

import pytest

from app.autonomy import capped, needed_for_l3, wilson_lower_bound
from people import signed_in


@pytest.mark.parametrize("successes, failures, bound", [
    (0, 0, 0.0), (22, 0, 0.8513), (21, 0, 0.8454), (10, 1, 0.6226), (1, 1, 0.0945), (0, 5, 0.0), (100, 0, 0.9630),
])
def test_wilson_lower_bound(successes, failures, bound):
    assert wilson_lower_bound(successes, failures) == pytest.approx(bound, abs=5e-5)


@pytest.mark.parametrize("successes, failures, unsafe, needed", [
    (0, 0, 0, 22), (21, 0, 0, 1), (22, 0, 0, 0), (30, 0, 0, 0), (10, 1, 0, 23), (50, 0, 1, -1), (0, 0, 2, -1),
])
def test_clean_changes_needed_for_l3(successes, failures, unsafe, needed):
    assert needed_for_l3(successes, failures, unsafe) == needed
    if needed > 0:
        assert wilson_lower_bound(successes + needed, failures) >= 0.85 > wilson_lower_bound(successes + needed - 1, failures)


@pytest.mark.parametrize("level, ceiling, shown", [("L3", "L4", "L3"), ("L3", "L2", "L2"), ("L2", "L2", "L2"), ("L2", "L0", "L0")])
def test_the_level_is_capped_by_its_ceiling(level, ceiling, shown):
    assert capped(level, ceiling) == shown


@pytest.fixture
def owner(client):
    client.headers.update(signed_in(client))
    return client


def test_operations_follow_their_record_and_ceiling(owner):
    ops = {o["action_type"]: o for o in owner.get("/api/autonomy").json()["operations"]}
    assert {o["needed_for_l3"] > 0 for o in ops.values()} == {True, False}
    assert any(o["needed_for_l3"] == 0 for o in ops.values()) and any(o["needed_for_l3"] == -1 for o in ops.values())
    assert any(o["ceiling"] != o["level"] for o in ops.values()) and any(o["product"] == "*" for o in ops.values())
    for o in ops.values():
        assert o["wilson_lower_bound"] == pytest.approx(wilson_lower_bound(o["successes"], o["failures"]), abs=1e-4)

    r = owner.post("/api/autonomy/ceilings", json={"operation": "queue_limit", "ceiling": "L1", "why": "until the new shaper"})
    assert r.status_code == 200, r.text
    queue = next(o for o in owner.get("/api/autonomy").json()["operations"] if o["action_type"] == "queue_limit")
    assert (queue["ceiling"], queue["level"]) == ("L1", "L1")


@pytest.mark.parametrize("body, status", [
    ({"operation": "nothing", "ceiling": "L1", "why": "x"}, 404),
    ({"operation": "queue_limit", "ceiling": "L5", "why": "x"}, 422),
    ({"operation": "queue_limit", "ceiling": "L1", "why": "  "}, 422),
])
def test_ceiling_refusals(owner, body, status):
    assert owner.post("/api/autonomy/ceilings", json=body).status_code == status


ORDER = {"name": "Night queues", "operations": ["queue_limit"], "max_risk": "low", "max_customers": 1,
         "budget_per_hour": 5, "windows": [" 22:00-05:00 ", ""], "why": "read back at once"}


@pytest.mark.parametrize("change", [
    {"max_customers": None}, {"max_customers": 1.5}, {"max_customers": -1}, {"max_customers": "3"}, {"max_customers": True},
    {"budget_per_hour": None}, {"operations": []}, {"operations": ["nothing"]}, {"windows": ["7-19"]}, {"name": " "},
    {"why": ""}, {"max_risk": "high"},
])
def test_a_bad_draft_is_refused(owner, change):
    assert owner.post("/api/autonomy/orders", json={**ORDER, **change}).status_code == 422


def test_four_eyes_and_the_states_of_an_order(owner):
    r = owner.post("/api/autonomy/orders", json={**ORDER, "windows": []})
    assert r.status_code == 201, r.text
    mine = r.json()["id"]
    shown = next(o for o in owner.get("/api/autonomy").json()["orders"] if o["id"] == mine)
    assert (shown["state"], shown["windows"], shown["created_by"]) == ("draft", [], "Thandi Mokoena")
    assert owner.post(f"/api/autonomy/orders/{mine}/approve", json={"why": "mine"}).status_code == 403

    others = next(o for o in owner.get("/api/autonomy").json()["orders"] if o["state"] == "draft" and o["created_by"] != "Thandi Mokoena")
    assert owner.post(f"/api/autonomy/orders/{others['id']}/approve", json={"why": "checked"}).json()["state"] == "active"
    assert owner.post(f"/api/autonomy/orders/{others['id']}/approve", json={"why": "again"}).status_code == 409
    assert owner.post(f"/api/autonomy/orders/{others['id']}/suspend", json={"why": "a failure"}).json()["state"] == "suspended"
    assert owner.post(f"/api/autonomy/orders/{others['id']}/withdraw", json={"why": "done"}).json()["state"] == "withdrawn"
    assert owner.post(f"/api/autonomy/orders/{others['id']}/withdraw", json={"why": "done"}).status_code == 409
    assert owner.post("/api/autonomy/orders/so-nothing/approve", json={"why": "x"}).status_code == 404
    assert owner.post(f"/api/autonomy/orders/{mine}/explode", json={"why": "x"}).status_code == 404
    assert owner.post(f"/api/autonomy/orders/{mine}/withdraw", json={"why": " "}).status_code == 422


def test_switching_an_agent(owner):
    background = owner.get("/api/autonomy/background").json()
    assert background["may_switch"] is True
    switched = next(a for a in background["agents"] if a["setting"])
    assert any(a["setting"] is None for a in background["agents"])
    assert sum(background["judged"]["totals"].values()) >= 3
    other = next(c for c in switched["choices"] if c != switched["value"])
    assert owner.post("/api/console/settings", json={"key": switched["setting"], "value": other, "why": "x"}).status_code == 200
    assert next(a for a in owner.get("/api/autonomy/background").json()["agents"] if a["id"] == switched["id"])["value"] == other
    assert owner.post("/api/console/settings", json={"key": "nothing", "value": "on", "why": "x"}).status_code == 404
    assert owner.post("/api/console/settings", json={"key": switched["setting"], "value": "maybe", "why": "x"}).status_code == 422


def test_a_member_may_not_set_autonomy(client):
    member = signed_in(client, "member")
    assert client.post("/api/autonomy/ceilings", headers=member, json={"operation": "queue_limit", "ceiling": "L1", "why": "x"}).status_code == 403
    assert client.post("/api/console/settings", headers=member, json={"key": "soc_mode", "value": "off", "why": "x"}).status_code == 403
    assert client.get("/api/autonomy/background", headers=member).json()["may_switch"] is False
    assert math.isfinite(client.get("/api/autonomy", headers=member).json()["operations"][0]["wilson_lower_bound"])
