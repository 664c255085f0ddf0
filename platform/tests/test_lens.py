"""A person's own view: read, stored, reset, and the session's person over `by`."""
from __future__ import annotations

import pytest

from app import db, lens
from tests.people import signed_in

THANDI = "Thandi Mokoena"


@pytest.fixture
def open_console(client, monkeypatch):
    """The in-process app with signing in not required, so `by` names the person."""
    monkeypatch.setenv("VOSTRELANE_AUTH_REQUIRED", "0")
    return client


def test_the_session_names_the_person_and_by_is_ignored(client):
    headers = signed_in(client)  # Thandi Mokoena's session
    view = client.get("/api/org/lens", params={"by": "Sipho Dlamini"}, headers=headers).json()
    assert view["personal"] is True
    assert view["focus"] == {"sites": ["Pretoria East PoP"], "suppliers": ["Kestrel Fibre"], "sla_first": True}
    assert "at_risk" not in view["order"] and view["notes"]
    # Another person's session sees the standard view, whatever `by` says.
    sipho = signed_in(client, "member")
    assert client.get("/api/org/lens", params={"by": THANDI}, headers=sipho).json() == lens.standard()


def test_without_a_session_by_names_the_person(open_console):
    assert open_console.get("/api/org/lens", params={"by": THANDI}).json()["personal"] is True
    assert open_console.get("/api/org/lens", params={"by": "Nobody Yet"}).json() == lens.standard()
    assert open_console.get("/api/org/lens").json() == lens.standard()


def test_signing_in_required_refuses_by_alone(client):
    assert client.get("/api/org/lens", params={"by": THANDI}).status_code == 401
    assert client.post("/api/org/lens/reset", params={"by": THANDI}).status_code == 401


def test_reset_answers_the_standard_view_and_touches_nobody_else(open_console):
    conn = db.connect()
    lens.write(conn, "Sipho Dlamini", {"order": ["activity"], "density": "compact"})
    conn.close()
    r = open_console.post("/api/org/lens/reset", params={"by": THANDI})
    assert r.status_code == 200 and r.json() == lens.standard()
    assert open_console.get("/api/org/lens", params={"by": THANDI}).json()["personal"] is False
    assert open_console.get("/api/org/lens", params={"by": "Sipho Dlamini"}).json()["order"] == ["activity"]
    # A second reset finds nothing to drop and still answers the standard view.
    assert open_console.post("/api/org/lens/reset", params={"by": THANDI}).json() == lens.standard()
    refused = open_console.post("/api/org/lens/reset")
    assert refused.status_code == 400 and "detail" in refused.json()


@pytest.mark.parametrize(
    "view, message",
    [
        ({"order": ["incidents", "map"]}, "no panel"),
        ({"density": "roomy"}, "density"),
        ({"notes": "x" * 301}, "300"),
        ({"focus": {"sites": ["", "A"]}}, "focus site"),
        ({"focus": {"sla_first": "yes"}}, "sla_first"),
        ({"focus": ["Pretoria East PoP"]}, "focus"),
    ],
)
def test_a_bad_view_is_refused_with_its_reason(client, view, message):
    with pytest.raises(ValueError, match=message):
        lens.check(view)


def test_a_written_view_reads_back_normalised(client):
    conn = db.connect()
    stored = lens.write(conn, "Lindiwe", {
        "focus": {"sites": [" Kyalami tower ", "Kyalami tower"], "suppliers": None, "sla_first": False},
        "order": ["activity", "activity", "site_health"], "notes": "  mine  ",
    })
    conn.close()
    assert stored == {
        "personal": True, "focus": {"sites": ["Kyalami tower"], "suppliers": [], "sla_first": False},
        "order": ["activity", "site_health"], "density": "comfortable", "notes": "mine",
    }
