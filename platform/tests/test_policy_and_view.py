"""The Dedurar's policy in the setting's own unit, and a person's view saved by
the session's person whatever `by` says."""
from __future__ import annotations

import pytest
from conftest import bearer


def settings(client, headers) -> dict:
    return {s["key"]: s for s in client.get("/api/console/settings", headers=headers).json()}


def test_every_kind_reads_and_changes_in_its_unit(client, owner_headers):
    shown = settings(client, owner_headers)
    assert {s["kind"] for s in shown.values()} == {"minutes", "days", "classes", "choice", "number"}
    assert shown["ticket_supplier_after"]["value"] == 900 and shown["ticket_supplier_after"]["display"] == "15 minutes"
    assert shown["ticket_by_class"]["changed"] and shown["ticket_by_class"]["value"] == {
        "gold": {"ticket_after_s": 300}, "silver": {"ticket_after_s": 1800}}
    assert shown["tell_customers"]["sensitive"] and shown["tell_customers"]["choices"]
    change = lambda key, value: client.post(  # noqa: E731
        "/api/console/settings", json={"key": key, "value": value, "by": "Someone Else", "why": "testing it"}, headers=owner_headers)
    assert change("ticket_supplier_after", 20).json()["value"] == 1200
    assert change("ticket_by_class", {"gold": 5, "silver": 45}).json()["display"] == "gold 5 minutes, silver 45 minutes"
    assert change("keep_resolved_for", 7).json()["display"] == "7 days"
    assert change("tell_customers", "at_once").json()["display"] == "At once"
    record = client.get("/api/auth/audit", headers=owner_headers).json()
    assert record[0]["kind"] == "policy_changed" and record[0]["actor"] == "human:Thandi Mokoena"


@pytest.mark.parametrize(("key", "value", "why", "status"), [
    ("ticket_supplier_after", -1, "because", 422),
    ("ticket_supplier_after", "20", "because", 422),
    ("ticket_by_class", {"gold": -5}, "because", 422),
    ("ticket_by_class", {"platinum": 5}, "because", 422),
    ("tell_customers", "sometimes", "because", 422),
    ("ticket_supplier_after", 20, "no", 422),
    ("no_such_setting", 20, "because", 404),
])
def test_refusals(client, owner_headers, key, value, why, status):
    r = client.post("/api/console/settings", json={"key": key, "value": value, "why": why}, headers=owner_headers)
    assert r.status_code == status, r.text


def test_a_setting_that_reaches_customers_steps_up(client, owner_headers, still_clock):
    still_clock.advance(301)
    r = client.post("/api/console/settings", json={"key": "tell_customers", "value": "never", "why": "quiet week"}, headers=owner_headers)
    assert r.status_code == 403 and r.json()["detail"]["code"] == "step_up_required"
    ok = client.post("/api/console/settings", json={"key": "open_tickets_at_most", "value": 4, "why": "more suppliers"}, headers=owner_headers)
    assert ok.status_code == 200


def test_the_signed_in_person_owns_the_view(client, owner_headers):
    view = {"focus": {"sites": ["Isando DC"], "suppliers": [], "sla_first": True},
            "order": ["activity", "incidents", "needs_person", "at_risk", "site_health"], "density": "compact", "notes": "n"}
    saved = client.post("/api/org/lens", json={"by": "Someone Else", "lens": view}, headers=owner_headers)
    assert saved.status_code == 200 and saved.json()["personal"] is True
    assert client.get("/api/org/lens?by=Someone%20Else", headers=owner_headers).json()["density"] == "compact"
    for bad in ({**view, "notes": "x" * 301}, {**view, "order": ["incidents", "map"]}, {**view, "colour": "red"}):
        assert client.post("/api/org/lens", json={"lens": bad}, headers=owner_headers).status_code == 422
    reset = client.post("/api/org/lens/reset?by=Someone%20Else", headers=owner_headers).json()
    assert reset["personal"] is False
    assert client.get("/api/org/lens", headers=bearer(owner_headers["Authorization"][7:])).json()["personal"] is False
