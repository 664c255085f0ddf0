"""Supplier portals: what waits, and deciding a repair once with a reason and the right."""
from __future__ import annotations

import pytest

from people import signed_in


@pytest.fixture(autouse=True)
def as_owner(client):
    client.headers.update(signed_in(client))


def test_portals_list_the_waiting_repair_and_the_failed_recipe(client):
    portals = {p["recipe"]: p for p in client.get("/api/portals").json()}
    highmast = portals["highmast-faults"]
    assert highmast["active_version"] == 3 and highmast["operations"] == ["log_fault", "check_status"]
    [waiting] = highmast["pending"]
    assert waiting["version"] == 4 and waiting["now"] == {"role": "button", "name": "Log a fault"}
    assert waiting["was"][1] == {"test_id": "fault-submit"}
    assert [r["kind"] for r in highmast["recent"]] == ["repair_proposed", "status_checked", "fault_logged"]
    assert portals["gridline-outages"]["error"].startswith("The recipe could not be read")


@pytest.mark.parametrize(("approve", "active", "kind"), [(True, 4, "repair_approved"), (False, 3, "repair_rejected")])
def test_a_repair_is_decided_once(client, approve, active, kind):
    verb = "approve" if approve else "reject"
    url = f"/api/portals/highmast-faults/versions/4/{verb}"
    assert client.post(url, json={"why": "ok"}).status_code == 422  # a reason of three characters at least
    decided = client.post(url, json={"why": "matches the new form on their portal"})
    assert decided.status_code == 200
    assert decided.json()["active_version"] == active and decided.json()["pending"] == []
    assert decided.json()["recent"][0]["kind"] == kind
    assert client.post(url, json={"why": "matches the new form"}).status_code == 404
    assert client.post("/api/portals/highmast-faults/versions/3/approve", json={"why": "the one in use"}).status_code == 404
    assert client.post("/api/portals/nothing/versions/1/approve", json={"why": "nothing here"}).status_code == 404


def test_deciding_needs_the_right_to_approve_recipes(client):
    member = signed_in(client, "member")
    r = client.post("/api/portals/highmast-faults/versions/4/approve", json={"why": "looks right"}, headers=member)
    assert r.status_code == 403
