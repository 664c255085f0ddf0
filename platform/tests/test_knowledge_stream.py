"""First sight, conflicting truths and the Pulse, derived from the demo world's tables."""
from __future__ import annotations

from urllib.parse import quote

import pytest

from app import db
from app.knowledge.truths import _decide
from people import signed_in


@pytest.fixture
def owner(client):
    client.headers.update(signed_in(client))
    return client


def value(shown, *said, newest="2026-01-01T00:00:00Z"):
    return {"fact_id": shown, "shown": shown, "newest": newest,
            "said": [{"tool": t, "reliability": r} for t, r in said]}


@pytest.mark.parametrize("values, word, rule, believed", [
    # A person's word wins over clear evidence.
    ([value("a", ("x", 0.95)), value("b", ("y", 0.1))], {"value": "b", "by": "Thandi"}, "settled_by_a_person", "b"),
    # The best tool of one value leads by the margin; the newer value loses.
    ([value("a", ("x", 0.9), newest="2026-01-01T00:00:00Z"), value("b", ("y", 0.7), newest="2026-01-05T00:00:00Z")],
     None, "evidence_clear", "a"),
    # Within the margin, the value said clearly later wins.
    ([value("a", ("x", 0.8), newest="2026-01-01T00:00:00Z"), value("b", ("y", 0.7), newest="2026-01-01T12:00:00Z")],
     None, "newer_observation", "b"),
    # An unknown reliability is no evidence, and a few hours are not clearly newer.
    ([value("a", ("x", 0.99), newest="2026-01-01T00:00:00Z"), value("b", ("y", None), newest="2026-01-01T11:00:00Z")],
     None, "undecided", None),
    ([value("a", ("x", 0.7)), value("b", ("y", 0.6))], None, "undecided", None),
])
def test_belief_rules_in_order(values, word, rule, believed):
    truth = _decide(values, word)
    assert (truth["rule"], truth["fact_id"]) == (rule, believed)
    assert truth["why"]


def facts(client) -> dict[tuple[str, str], dict]:
    r = client.get("/api/truth")
    assert r.status_code == 200, r.text
    return {(f["subject_id"], f["attribute"]): f for f in r.json()}


def test_demo_truths_one_per_rule_with_stale_tools(owner):
    found = facts(owner)
    settled = found["customer:fourways-logistics", "sla_tier"]
    clear = found["link:kestrel-4472", "capacity_mbps"]
    open_ = found["device:kyalami-sector-2", "model"]
    assert settled["truth"]["rule"] == "settled_by_a_person" and settled["stale"] == ["tickets"]
    assert any(s.get("person") == "Thandi Mokoena" for v in settled["values"] for s in v["said"])
    assert clear["truth"]["rule"] == "evidence_clear" and clear["stale"] == ["billing", "routers"]
    believed = next(v for v in clear["values"] if v["fact_id"] == clear["truth"]["fact_id"])
    assert believed["shown"] == "10000" and abs(sum(v["confidence"] for v in clear["values"]) - 1) < 0.01
    assert open_["truth"] == {"fact_id": None, "rule": "undecided", "why": open_["truth"]["why"]}
    assert open_["stale"] == []


def stage(client, subject, attribute):
    return client.post(f"/api/truth/{quote(subject, safe='')}/{attribute}/stage")


def test_staging_writes_or_tells_the_owner_and_never_twice(owner):
    first = stage(owner, "link:kestrel-4472", "capacity_mbps")
    assert first.status_code == 200, first.text
    body = first.json()
    hows = {s["how"] for s in body["staged"]}
    assert hows == {"write", "message"} and body["open"] == [] and body["left"] == []
    c = db.connect()
    steps = {row["id"]: row for row in c.execute(
        "SELECT id, status, steps, target_kind FROM changes WHERE id IN (?, ?)", [s["change"] for s in body["staged"]])}
    c.close()
    assert {r["status"] for r in steps.values()} == {"awaiting_approval"}
    billing = next(s for s in body["staged"] if s["how"] == "message")
    assert '"tool": "billing"' in steps[billing["change"]]["steps"]  # the system of record is told, not written

    again = stage(owner, "link:kestrel-4472", "capacity_mbps").json()
    assert again["staged"] == [] and sorted(again["open"]) == sorted(s["change"] for s in body["staged"])
    # Every staged change waits in the Commit Deck.
    deck = {c["change_id"]: c for c in owner.get("/api/inlay/changes").json()}
    assert {deck[i]["status"] for i in again["open"]} == {"awaiting_approval"}


def test_staging_an_undecided_fact_leaves_it_to_a_person(owner):
    r = stage(owner, "device:kyalami-sector-2", "model").json()
    assert r["staged"] == [] and len(r["left"]) == 1 and "decide" in r["left"][0]["why"]
    assert stage(owner, "device:kyalami-sector-2", "nothing").status_code == 404


def test_first_sight_examples_and_disagreements(owner):
    seen = owner.get("/api/first-sight").json()
    examples = seen["together"]["examples"]
    assert examples and all(len(e["tools"]) >= 2 for e in examples)
    # Contested things come first, so a new person sees where the tools disagree.
    assert [e["contested"] for e in examples[:3]] == [True] * 3 and not examples[-1]["contested"]
    assert {(d["subject_id"], d["attribute"]) for d in seen["disagreements"]} == set(facts(owner))
    assert any("Billing" in text for text in seen["not_known"])
    assert seen["blueprint"]["number"] == 1  # the demo started from the wireless and fibre blueprint


def pulse(client, **params):
    r = client.get("/api/pulse", params=params)
    assert r.status_code == 200, r.text
    return r.json()


def test_pulse_holds_every_kind_newest_first_and_counts_attention(owner):
    stream = pulse(owner, limit=1000)
    items = stream["items"]
    assert {i["kind"] for i in items} == {"signal", "contradiction", "held", "waiting", "run", "drift", "organ"}
    assert [i["at"] for i in items] == sorted((i["at"] for i in items), reverse=True)
    severities = [i["severity"] for i in items]
    assert "attention" in severities and "major" in severities
    assert stream["needs_a_person"] == sum(s in ("major", "attention") for s in severities)
    assert all(i["route"].startswith("#/") for i in items)


def test_pulse_filters_and_lens(owner):
    only = pulse(owner, kinds="held,waiting")
    assert only["items"] and {i["kind"] for i in only["items"]} <= {"held", "waiting"}
    assert pulse(owner, limit=2)["items"].__len__() == 2
    assert {i["kind"] for i in pulse(owner, tool="billing")["items"]} <= {"drift", "contradiction", "organ"}
    engineer = pulse(owner, lens="engineer")["items"]
    first = [i["kind"] in ("run", "waiting", "drift", "organ") for i in engineer]
    assert first == sorted(first, reverse=True)  # the lens's kinds, then the rest
    assert owner.get("/api/pulse", params={"kinds": "signal,gossip"}).status_code == 422
    assert owner.get("/api/pulse", params={"lens": "nobody"}).status_code == 404
    assert owner.get("/api/pulse", params={"days": 0}).status_code == 422


def test_chronic_is_three_local_days_of_seven(owner):
    from datetime import datetime, timedelta, timezone
    from zoneinfo import ZoneInfo

    local = ZoneInfo("Africa/Johannesburg")
    today = datetime.now(local).date()

    def at(days_back: int, hour: int, minute: int = 0) -> str:
        moment = datetime.combine(today - timedelta(days=days_back), datetime.min.time(), local)
        return (moment + timedelta(hours=hour, minutes=minute)).astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")

    # Two incidents on one UTC date fall on two local dates; one eight days back is outside the window.
    c = db.connect()
    for n, opened in enumerate([at(2, 23), at(1, 0, 30), at(4, 12), at(7, 12)]):
        c.execute("INSERT INTO cases (id, title, status, phase, about_id, opened_by, opened_at) "
                  "VALUES (?, 'Lonehill down', 'resolved', 'closed', 'site:lonehill-cabinet', 'link_watch', ?)",
                  (f"lonehill-{n}", opened))
    c.close()
    found = next(p for p in owner.get("/api/problems").json() if p["subject"] == "site:lonehill-cabinet")
    assert found["days"] == sorted({(today - timedelta(days=d)).isoformat() for d in (1, 2, 4)})
    assert found["incidents"] == 3


def test_patterns_are_keyed_from_the_raw_lines_and_teaching_drops_the_badge(owner):
    import vostrelane_native as native

    c = db.connect()
    lines = [r[0] for r in c.execute("SELECT line FROM syslog_lines")]
    c.close()
    parsed = [native.syslog_parse(line) for line in lines]
    assert {p["format"] for p in parsed} == {"rfc3164", "rfc5424", "routeros"}
    expected = {native.shape_key(native.shape(p["message"])) for p in parsed}
    found = owner.get("/api/event-patterns").json()
    assert {p["shape_key"] for p in found} == expected
    assert all(p["shape_key"] == native.shape_key(p["shape"]) for p in found)

    waiting = [p for p in found if p["waiting_for_a_person"]]
    assert len(waiting) >= 3 and all(p["model_suggested"]["confidence"] < 0.8 for p in waiting)
    applied = {p["applied"]["by"].split(":")[0] for p in found if p["applied"]}
    assert applied == {"human", "agent"}
    assert any(p["said"] for p in found if p["applied"] and p["applied"]["by"].startswith("human:"))

    badge = owner.get("/api/console/overview").json()["patterns_waiting"]
    assert badge == len(waiting)
    reading = {"state": "info", "event_type": "environmental", "probable_cause": "mains_failure", "severity": "warning",
               "impact": "none", "scope": "site", "note": "The generator takes over in a minute."}
    taught = owner.post(f"/api/event-patterns/{waiting[0]['shape_key']}/reading", json=reading)
    assert taught.status_code == 200, taught.text
    assert taught.json()["applied"]["by"] == "human:Thandi Mokoena" and not taught.json()["waiting_for_a_person"]
    assert any(s["reading"]["by"] == "agent:dedurar" for s in taught.json()["said"])
    assert owner.get("/api/console/overview").json()["patterns_waiting"] == badge - 1

    for bad in ({"probable_cause": "Mains Failure"}, {"severity": "awful"}, {"scope": "planet"}):
        assert owner.post(f"/api/event-patterns/{waiting[1]['shape_key']}/reading", json=reading | bad).status_code == 422
    assert owner.post("/api/event-patterns/0000000000000000/reading", json=reading).status_code == 404


def test_graph_depth_limit_more_and_placed_things(owner):
    whole = owner.get("/api/graph/site:kyalami-tower").json()
    depth = {n["id"]: n["depth"] for n in whole["nodes"]}
    assert depth["site:kyalami-tower"] == 0 and depth["device:kyalami-sector-2"] == 1
    assert max(depth.values()) == 2 and not whole["more"] and not whole["truncated"]
    # Every edge joins drawn things, and one hop apart at most.
    assert all(abs(depth[e["source"]] - depth[e["target"]]) <= 1 for e in whole["edges"])
    assert "device:kyalami-sector-2" in {n["id"] for n in whole["nodes"] if n["disputed"]}
    assert len(whole["geo"]) >= 2 and all(n.startswith("site:") for n in whole["geo"])

    cut = owner.get("/api/graph/site:kyalami-tower", params={"limit": 5}).json()
    assert len(cut["nodes"]) == 5 and cut["truncated"]
    assert sum(m["count"] for m in cut["more"]) == len(whole["nodes"]) - 5
    assert {n["id"] for n in cut["nodes"]} >= {"site:kyalami-tower"}
    assert owner.get("/api/graph/site:nowhere").status_code == 404


def test_graph_places_only_real_coordinates(owner):
    c = db.connect()
    c.execute("INSERT INTO sites (id, name, kind, parent_id, lat, lon) "
              "VALUES ('site:far-out', 'Far out', 'tower', 'site:kyalami-tower', 95, 28)")
    c.close()
    geo = owner.get("/api/graph/site:far-out").json()["geo"]
    assert "site:far-out" not in geo and "site:kyalami-tower" in geo
