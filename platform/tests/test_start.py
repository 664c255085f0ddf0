"""First start: a draft made by code from words, applying only what was ticked, choosing a mode."""
from __future__ import annotations

import pytest

from people import signed_in

STUDIO = ("For example: I run a small studio. Clients email me, I book shoots in Google Calendar, quote in a "
          "spreadsheet and get paid through Stripe.")


@pytest.fixture(autouse=True)
def as_owner(client):
    client.headers.update(signed_in(client))


def test_the_first_account_has_no_mode_yet(client):
    state = client.get("/api/start").json()
    assert state["state"]["mode"] is None and state["state"]["chosen"] and state["queue"] == []


def test_the_placeholder_drafts_its_tools_some_found_only_by_name(client):
    d = client.post("/api/start/describe", json={"said": STUDIO}).json()
    assert d["drafted_by"] == "code" and d["why_code"]
    assert [(t["name"], t["find_out"]) for t in d["tools"]] == [
        ("A file exported from a tool", False), ("Google Calendar", True), ("Stripe", True)]
    # Gmail is in the Store but refused by the organisation: left out, with why.
    assert d["dropped"][0]["what"] == "Gmail" and d["dropped"][0]["why"].startswith("Not allowed here")
    assert d["views"][0]["id"] == "customers-who-owe" and d["home"][0] == {"kind": "decisions", "rows": 5}
    assert client.post("/api/start/describe", json={"said": "   "}).status_code == 400


def test_apply_queues_the_ticked_tools_and_keeps_home_when_none_is_ticked(client):
    before = client.get("/api/home").json()
    d = client.post("/api/start/describe", json={"said": STUDIO}).json()
    picked = [t for t in d["tools"] if t["name"] != "Stripe"]
    applied = client.post("/api/start/apply", json={"tools": picked, "views": d["views"][:1], "home": [],
                                                    "skills": d["skills"]}).json()
    assert applied["state"]["mode"] == "guided"
    assert [(q["name"], q["suggestion"]) for q in applied["queue"]] == [("A file exported from a tool", False),
                                                                       ("Google Calendar", True)]
    assert client.get("/api/home").json() == before
    assert "customers-who-owe" in {v["id"] for v in client.get("/api/views").json()["mine"]}
    assert client.post("/api/start/apply", json={"tools": [{"id": "x"}]}).status_code == 422


def test_choosing_the_bare_kernel(client):
    assert client.post("/api/start", json={"mode": "builder", "role": None, "chosen": []}).json()["state"]["mode"] == "builder"
    assert client.post("/api/start", json={"mode": "wizard"}).status_code == 422
