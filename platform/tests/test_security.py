"""The security space: posture from the stored menus, containment planned with its refusals,
fixes only where the latest check names them, and where containment is applied."""
from __future__ import annotations

import json

import pytest

from app import db
from app.seed.security import finding_id
from people import signed_in


@pytest.fixture
def admin(client):
    client.headers.update(signed_in(client))
    return client


def _view(client) -> dict:
    return client.get("/api/security/overview").json()


def test_the_overview_is_derived_from_findings_menus_and_changes(admin):
    view = _view(admin)
    assert view["counts"] == {"open_cases": 2, "open_findings": 6, "serious": 3, "weak_spots": 3, "weak_spots_high": 1,
                              "in_force": 1, "waiting": 1, "tools": 2, "devices_checked": 7, "devices_clean": 5}
    assert [s["severity"] for s in view["by_severity"]] == ["critical", "high", "medium", "low", "informational"]
    posture = {p["device"]: p for p in view["posture"]}
    assert [(f["rule"], f["fix"]) for f in posture["isando-core-1"]["findings"]] == [
        ("cleartext_management", "service_disable"), ("management_from_anywhere", None)]
    assert [(f["rule"], f["item"]) for f in posture["midrand-edge"]["findings"]] == [("unneeded_management", "*2")]
    sides = {f["source_address"]: f["source_is"] for f in view["findings"]}
    assert sides["10.20.5.17"] == "inside" and sides["185.220.101.34"] == "outside" and sides[None] is None
    states = {c["address"]: c["state"] for c in view["containment"]}
    assert states == {"10.20.5.17": "waiting", "185.220.101.34": "in force"}
    case = next(c for c in view["cases"] if c["source_address"] == "185.220.101.34")
    assert case["contained"] is True
    trail = admin.get(f"/api/security/cases/{case['case_id']}").json()["trail"]
    assert [t["kind"] for t in trail] == ["security_case", "containment_proposed"]


def test_own_ranges_make_a_host_inside(admin):
    assert admin.put("/api/security/settings", json={"edge": "isando-core-1", "propose_blocks": True,
                                                     "own_networks": [" 41.76.108.0/24 ", ""]}).status_code == 200
    sides = {f["source_address"]: f["source_is"] for f in _view(admin)["findings"]}
    assert sides["41.76.108.5"] == "inside"


def _contain(client, key, hours=4):
    return client.post(f"/api/security/findings/{finding_id(key)}/contain", json={"hours": hours})


def test_containing_an_outside_address_plans_a_block_on_the_edge(admin):
    answer = _contain(admin, "port-scan", 6)
    assert answer.status_code == 200, answer.text
    change = admin.get(f"/api/inlay/changes/{answer.json()['change_id']}").json()
    assert change["domain"] == "security" and change["device"] == {"name": "isando-core-1"}
    assert change["steps"][0]["command"] == ('/ip firewall address-list add list=vostrelane-blocked address=45.155.205.99'
                                             f' timeout=6h comment="finding {finding_id("port-scan")}"')
    assert change["blast"]["subjects"] == ["device:isando-core-1"]
    assert {c["address"]: c["state"] for c in _view(admin)["containment"]}["45.155.205.99"] == "waiting"
    assert _contain(admin, "port-scan").status_code == 409  # it waits already


def test_containing_an_inside_host_plans_a_cut_off(admin):
    assert admin.put("/api/security/settings", json={"edge": "isando-core-1", "own_networks": ["41.76.108.0/24"]}).is_success
    change = admin.get(f"/api/inlay/changes/{_contain(admin, 'old-tls').json()['change_id']}").json()
    assert change["steps"][0]["sets"]["list"] == "vostrelane-quarantine"


@pytest.mark.parametrize("key, hours, status, words", [
    ("phishing", 4, 400, "names no source address"),
    ("beacon", 4, 409, "already contained or waits"),      # waiting
    ("ssh-brute", 4, 409, "already contained or waits"),   # in force
    ("odd-country", 4, 409, "closed"),
    ("port-scan", 0, 400, "from 1 to 24 hours"),
    ("port-scan", 100, 400, "from 1 to 24 hours"),
])
def test_containment_refusals(admin, key, hours, status, words):
    answer = _contain(admin, key, hours)
    assert answer.status_code == status and words in answer.json()["detail"]


def test_without_an_edge_router_nothing_is_contained(admin):
    assert admin.put("/api/security/settings", json={"edge": None, "own_networks": []}).is_success
    assert _contain(admin, "port-scan").status_code == 409


def test_an_ended_containment_frees_its_address(admin):
    with db.connect() as conn:
        conn.execute("UPDATE change_trail SET at = '2020-01-01T00:00:00Z' WHERE kind = 'change_succeeded'"
                     " AND change_id IN (SELECT change_id FROM containments)")
    assert {c["address"]: c["state"] for c in _view(admin)["containment"]}["185.220.101.34"] == "ended"
    assert _contain(admin, "ssh-brute").status_code == 200


def test_a_fix_is_planned_only_where_the_latest_check_names_it(admin):
    body = {"by": "Thandi", "said": "Fix: api is enabled", "operation": "service_disable", "device": "device:midrand-edge",
            "item": "*2"}
    for forged in ({"item": "*1"}, {"item": "*3"}, {"operation": "reboot"}, {"device": "device:isando-core-2"}):
        assert admin.post("/api/inlay/requests", json={**body, **forged}).status_code == 409, forged
    made = admin.post("/api/inlay/requests", json=body)
    assert made.status_code == 200, made.text
    step = admin.get(f"/api/inlay/changes/{made.json()['change_id']}").json()["steps"][0]
    assert (step["command"], step["inverse_command"]) == ("/ip service set *2 disabled=yes", "/ip service set *2 disabled=no")
    assert admin.post("/api/inlay/requests", json=body).status_code == 409  # that fix waits already


@pytest.mark.parametrize("ranges, words", [
    (["10.5.0.0/33"], "a range is /8 to /32"),
    (["example.com"], "is not a network range"),
    (["10.5.0.1"], "is not a network range"),
])
def test_bad_own_ranges_are_refused_and_the_overview_still_reads(admin, ranges, words):
    answer = admin.put("/api/security/settings", json={"edge": "isando-core-1", "own_networks": ranges})
    assert answer.status_code == 400 and words in answer.json()["detail"]
    assert admin.get("/api/security/overview").status_code == 200


def test_settings_need_a_router_the_platform_reads_and_an_administrator(admin, client):
    assert admin.put("/api/security/settings", json={"edge": "isando-ups"}).status_code == 400
    saved = admin.put("/api/security/settings", json={"edge": "pretoria-edge", "propose_blocks": False,
                                                      "own_networks": ["196.21.40.0/24", "196.21.40.0/24"]})
    assert saved.json() == {"edge": "pretoria-edge", "propose_blocks": False, "own_networks": ["196.21.40.0/24"]}
    with db.connect() as conn:
        assert conn.execute("SELECT by FROM security_settings_changes").fetchone()["by"] == "Thandi Mokoena"
    member = signed_in(client, "member")
    assert client.put("/api/security/settings", headers=member, json={"edge": None}).status_code == 403
    assert json.loads(json.dumps(_view(admin)["settings"]))["edge"] == "pretoria-edge"


def test_a_security_case_opens_in_the_security_space(admin):
    case = _view(admin)["cases"][0]["case_id"]
    assert admin.get(f"/api/console/cases/{case}/space").json() == {"space": "security"}


def test_an_approved_block_is_added_to_the_edge_and_ends_by_its_hours(admin):
    from app import change_runner, device_readings

    change_id = _contain(admin, "port-scan", 3).json()["change_id"]
    change = admin.get(f"/api/inlay/changes/{change_id}").json()
    assert admin.post(f"/api/inlay/changes/{change_id}/approve", json={"plan_hash": change["plan_hash"]}).status_code == 200
    with db.connect() as conn:
        for _ in range(3):
            change_runner.tick(conn)
        listed = device_readings.read(conn, "device:isando-core-1", "/ip/firewall/address-list")
    assert admin.get(f"/api/inlay/changes/{change_id}").json()["status"] == "committed"
    assert [(r["list"], r["address"], r["timeout"]) for r in listed] == [("vostrelane-blocked", "45.155.205.99", "3h")]
    held = next(c for c in _view(admin)["containment"] if c["change_id"] == change_id)
    assert held["state"] == "in force" and held["ends_at"] is not None
