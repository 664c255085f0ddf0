"""Skills: pinning (an acting skill drafts a standing order), importing a SKILL.md from
elsewhere with its frontmatter checked and its scripts listed, never run."""
from __future__ import annotations

import pytest

from people import signed_in

SKILL = """---
name: outage-notes
description: "Write the customer note for an outage."
---
# Outage notes
Run scripts/notify.sh and scripts/notify.sh again, then scripts/tidy.py.\u200b
"""


@pytest.fixture
def admin(client):
    client.headers.update(signed_in(client))
    return client


def _skills(client) -> dict:
    return {s["name"]: s for s in client.get("/api/skills").json()["skills"]}


def test_pinning_an_acting_skill_drafts_its_order_and_names_what_is_missing(admin):
    answer = admin.post("/api/skills/billing-credit-notes/pin", json={"on": True}).json()
    assert answer["order"]["state"] == "draft" and answer["order"]["operations"] == ["tool:billing", "tool:splynx"]
    assert answer["not_found"] == ["tool:splynx"]
    assert _skills(admin)["billing-credit-notes"]["pinned"] is True
    orders = admin.get("/api/autonomy").json()["orders"]
    assert [(o["id"], o["state"]) for o in orders if o["id"] == answer["order"]["id"]] == [(answer["order"]["id"], "draft")]
    assert admin.post("/api/skills/billing-credit-notes/pin", json={"on": True}).json()["order"] is None  # pinned already
    advisory = admin.post("/api/skills/router-hardening/pin", json={"on": True}).json()
    assert advisory == {"order": None, "not_found": []}
    assert admin.post("/api/skills/billing-credit-notes/pin", json={"on": False}).json()["order"] is None
    assert _skills(admin)["billing-credit-notes"]["pinned"] is False
    assert admin.post("/api/skills/no-such/pin", json={"on": True}).status_code == 404


def test_an_imported_skill_is_cleaned_lists_its_scripts_and_only_advises(admin):
    made = admin.post("/api/skills/import", json={"skill_md": SKILL, "governed": None})
    assert made.status_code == 200, made.text
    assert made.json() == {"name": "outage-notes", "description": "Write the customer note for an outage.",
                           "origin": "imported", "advisory": True, "acts": [],
                           "scripts_never_run": ["notify.sh", "tidy.py"], "pinned": False}
    assert admin.post("/api/skills/import", json={"skill_md": SKILL}).status_code == 409


@pytest.mark.parametrize("text, words", [
    ("short", "at least 10 characters"),
    ("no frontmatter at all", "starts with its frontmatter"),
    ("---\nname: x\ndescription: y\n", "not closed"),
    ("---\nname: Big-Name\ndescription: y\n---\n", "lower-case letters"),
    ("---\nname: " + "a" * 65 + "\ndescription: y\n---\n", "1 to 64"),
    ("---\nname: ok-name\n---\nbody", "needs a description"),
    ("---\nname: fault-triage\ndescription: mine\n---\n", None),  # a built-in name: 409
])
def test_skill_files_that_are_refused(admin, text, words):
    answer = admin.post("/api/skills/import", json={"skill_md": text})
    if words is None:
        assert answer.status_code == 409
    else:
        assert answer.status_code == 400 and words in answer.json()["detail"]


def test_pinning_and_importing_need_their_abilities(client):
    member = signed_in(client, "member")
    assert client.post("/api/skills/fault-triage/pin", json={"on": False}, headers=member).status_code == 403
    assert client.post("/api/skills/import", json={"skill_md": SKILL}, headers=member).status_code == 403
    assert client.get("/api/skills", headers=member).status_code == 200


def test_first_sight_names_the_blueprint_its_skills_and_the_tools_connected(admin):
    sight = admin.get("/api/first-sight").json()
    assert sight["blueprint"]["number"] == 1 and "fault-triage" in sight["blueprint"]["skills"]
    assert {"store": "adapter:routeros", "says": "Your MikroTik routers"} in sight["blueprint"]["organs"]
    organs = {o["name"]: o for o in sight["organs"]}
    assert organs["RouterOS fleet"]["store"] == "adapter:routeros" and organs["RouterOS fleet"]["records"] > 0
    assert organs["Ticket desk"]["behind"].startswith("Its last reads failed")
