"""The estate every space reads: it agrees with the change list and the overview."""
from __future__ import annotations

import pytest

from people import signed_in


@pytest.fixture
def owner(client):
    client.headers.update(signed_in(client))
    return client


def test_the_estate_agrees_with_the_changes_and_the_overview(owner):
    estate = owner.get("/api/estate").json()
    changes = owner.get("/api/inlay/changes").json()
    waiting = {c["change_id"]: c for c in changes if c["status"] in ("proposed", "awaiting_approval")}
    assert {n["change_id"]: n["plan_hash"] for n in estate["needs_you"]} == {k: c["plan_hash"] for k, c in waiting.items()}
    for item in estate["needs_you"]:
        assert item["domain"] == waiting[item["change_id"]]["domain"]
        assert item["says"].startswith(waiting[item["change_id"]]["says"][0])

    domains = {d["domain"]: d for d in estate["domains"]}
    network = domains["network"]
    assert network["counts"]["open_incidents"] == owner.get("/api/console/overview").json()["open"]
    for name, domain in domains.items():
        assert domain["counts"]["changes_waiting"] == sum(1 for n in estate["needs_you"] if n["domain"] == name)
        assert domain["counts"]["actions_done"] == sum(1 for c in changes if c["domain"] == name and c["status"] == "committed")
        assert domain["status"] == ("action" if domain["counts"]["changes_waiting"] else
                                    "attention" if domain["counts"]["open_incidents"] else "calm")
    assert {n["change_id"] for n in estate["needs_you"]}.isdisjoint(a["change_id"] for a in estate["activity"])


def test_the_demo_world_has_what_the_spaces_show(owner):
    estate = owner.get("/api/estate").json()
    network = [n for n in estate["needs_you"] if n["domain"] == "network"]
    assert len(network) >= 3
    assert any(n["reversibility"] == "R3" or n["risk"] == "critical" for n in network)
    assert any(n["asked_by"] for n in network) and any(n["asked_by"] is None for n in network)
    assert any(n["domain"] == "business" for n in estate["needs_you"])
    business = next(d for d in estate["domains"] if d["domain"] == "business")
    assert {t["mode"] for t in business["tools"]} >= {"live", "draft", "read_only"}


def test_an_approval_moves_a_change_out_of_needs_you(owner):
    item = next(n for n in owner.get("/api/estate").json()["needs_you"] if n["domain"] == "business")
    r = owner.post(f"/api/inlay/changes/{item['change_id']}/approve",
                   json={"plan_hash": item["plan_hash"], "why": "approved from the decision inbox"})
    assert r.status_code == 200, r.text
    after = owner.get("/api/estate").json()
    assert item["change_id"] not in {n["change_id"] for n in after["needs_you"]}
    assert item["change_id"] in {a["change_id"] for a in after["activity"]}
