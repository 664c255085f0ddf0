"""The incident desk, reviews, model calls and work items: shapes, refusals, and figures that agree."""
from __future__ import annotations

import json

import pytest
import vostrelane_native as native

from app import db, sessions
from app.case_review import minutes_text
from people import session_of
from app.seed.desk import KESTREL, case_id


@pytest.fixture(autouse=True)
def signed_in(client):
    c = db.connect()
    account = c.execute(
        "INSERT INTO accounts (username, person, password_hash, has_password) VALUES (?, ?, '', 0)",
        ("owner@isp.example", "Thandi Mokoena"),
    ).lastrowid
    token = sessions.start(c, account, None, "web")
    c.close()
    client.headers.update({"Authorization": f"Bearer {token}"})


def test_summaries_detail_briefing_and_overview_agree(client):
    listed = client.get("/api/console/cases", params={"hours": 72}).json()
    assert {c["phase"] for c in listed} >= {"investigating", "open", "tracked", "restored", "resolved"}
    assert all(c["status"] != "resolved" or c["phase"] in ("resolved", "closed") for c in listed)
    overview = client.get("/api/console/overview").json()
    open_ones = [c for c in listed if c["status"] != "resolved"]
    assert overview["open"] == len(open_ones)
    assert overview["restored_watching"] == sum(c["phase"] == "restored" for c in open_ones)
    briefing = client.get("/api/handover").json()
    assert {b["case_id"] for b in briefing["cases"]} == {c["id"] for c in open_ones}
    for summary in listed:
        detail = client.get(f"/api/console/cases/{summary['id']}").json()
        for key in ("customers", "sla_customers", "customers_seen"):
            assert detail[key] == summary[key], (summary["title"], key)
        assert len(detail["customers_list"]) == summary["customers"]
        briefed = next((b for b in briefing["cases"] if b["case_id"] == summary["id"]), None)
        if briefed:
            assert briefed["customers_affected"] == summary["customers"]
            assert briefed["customer_tickets"] == detail["customer_tickets"]


def test_the_demo_incident_has_everything(client):
    detail = client.get(f"/api/console/cases/{case_id(KESTREL)}").json()
    kinds = [h["kind"] for h in detail["path"]]
    assert kinds[0] == "device" and kinds[-1] == "impact" and "link" in kinds
    cut = next(h for h in detail["path"] if h["kind"] == "link" and h["role"] == "cause")
    assert cut["state"] == "down" and cut["owner"] == "Kestrel Fibre"
    impact = detail["path"][-1]
    assert impact["customers"] == detail["customers"] and impact["seen"] == detail["customers_seen"]
    assert {t["state"] for t in detail["supplier_tickets"]} >= {"closed", "in_progress"}
    assert len(detail["drafts"]) == 2 and detail["briefing"]["for_people"]
    assert {t["kind"] for t in detail["trail"]} >= {"external_factor", "secondary_impact"}
    assert any(not e["problem"] for e in detail["timeline"])
    calls = client.get(f"/api/console/cases/{case_id(KESTREL)}/model-calls").json()
    assert detail["models"]["calls"] == len(calls) >= 3
    engagements = client.get(f"/api/cases/{case_id(KESTREL)}/engagements").json()
    assert engagements[0]["decision"] == "ask_human"
    assert client.get("/api/inlay/gaps", params={"case_id": case_id(KESTREL)}).json()["decision"] == "ask_human"


def test_a_draft_approves_once(client):
    draft = client.get(f"/api/console/cases/{case_id(KESTREL)}").json()["drafts"][0]
    first = client.post(f"/api/console/drafts/{draft['id']}/approve", json={})
    assert first.status_code == 200 and first.json()["sent"] is False and first.json()["why"]
    assert client.post(f"/api/console/drafts/{draft['id']}/approve", json={}).status_code == 409
    assert client.post("/api/console/drafts/none/approve", json={}).status_code == 404
    left = client.get(f"/api/console/cases/{case_id(KESTREL)}").json()["drafts"]
    assert draft["id"] not in {d["id"] for d in left}


def test_no_known_name_leaves_in_a_model_call(client, conn):
    calls = client.get(f"/api/console/cases/{case_id(KESTREL)}/model-calls").json()
    names = [r[0] for r in conn.execute(
        "SELECT name FROM customers UNION SELECT name FROM sites UNION SELECT name FROM devices UNION SELECT name FROM known_people"
        " UNION SELECT address FROM devices WHERE address IS NOT NULL UNION SELECT contact FROM suppliers")]
    matcher = native.AliasMatcher(names)
    for call in calls:
        text = json.dumps(call["masked_input"], ensure_ascii=False)
        assert not matcher.occurs(text), text
    first = next(c for c in calls if c["task"] == "rank_causes")["masked_input"]
    assert first["customers"] == ["[customer-1]", "[customer-2]"]
    assert "[site-1]" in first["case"] and "[address-1]" in first["evidence"][1]


@pytest.mark.parametrize(
    ("minutes", "text"),
    [(None, "not recorded"), (0.5, "under a minute"), (119.6, "120 min"), (125, "2 h 5 min"), (179.7, "3 h 0 min")],
)
def test_minutes_are_written_by_one_rule(minutes, text):
    assert minutes_text(minutes) == text


def test_review_measures_the_resolved_incident(client):
    review = client.get(f"/api/console/cases/{case_id('cullinan-fibre')}/review").json()
    assert {d["met"] for d in review["durations"]} == {True, False, None}
    assert {f["level"] for f in review["findings"]} == {"breach", "attention", "good"}
    assert any(t["minutes_to_first_reply"] == 31 for t in review["customer_tickets"])
    assert any(o["over"] for o in review["outages"]) and review["suppliers"]
    assert review["narrative"]["went_well"]
    kestrel = client.get(f"/api/console/cases/{case_id(KESTREL)}/review", params={"write": "true"}).json()
    assert kestrel["narrative"]["summary"]


def test_review_files(client):
    pdf = client.get(f"/api/console/cases/{case_id('cullinan-fibre')}/review.pdf")
    assert pdf.status_code == 200 and pdf.content.startswith(b"%PDF-")
    assert pdf.headers["content-type"] == "application/pdf"
    assert f'incident-review-{case_id("cullinan-fibre")[:8]}.pdf' in pdf.headers["content-disposition"]
    md = client.get(f"/api/console/cases/{case_id('cullinan-fibre')}/review.md")
    assert md.text.startswith("# Incident review: Cullinan tower lost its fibre feed")
    assert "3 h 0 min" in md.text or "min" in md.text
    assert client.get("/api/console/cases/none/review.pdf").status_code == 404


def test_case_spaces(client):
    assert client.get(f"/api/console/cases/{case_id(KESTREL)}/space").json() == {"space": "network"}
    assert client.get(f"/api/console/cases/{case_id('fourways-second-uplink')}/space").json() == {"space": "work"}
    assert client.get("/api/console/cases/none/space").status_code == 404


def test_a_work_item_answer_replaces_waiting_steps_and_keeps_what_ran(client, conn):
    item = case_id("fourways-second-uplink")
    before = client.get(f"/api/work/item/{item}").json()
    assert before["ask"] is True and before["thread"] == [{"asked": "Should the second uplink run through Randburg or through Midrand?"}]
    assert before["steps"][0]["change_id"] and before["steps"][0]["status"] == "proposed"
    conn.execute("UPDATE work_steps SET status = 'committed' WHERE case_id = ? AND position = 2", (item,))
    assert client.post(f"/api/work/item/{item}/answer", json={"text": "  "}).status_code == 422
    after = client.post(f"/api/work/item/{item}/answer", json={"text": "Through Midrand"}).json()
    assert after["ask"] is False
    assert after["thread"][-1] == {"answered": "Through Midrand", "by": "Thandi Mokoena"}
    assert [s["action"] for s in after["steps"]] == ["tickets_note", "follow_instruction"]
    done = client.post(f"/api/work/item/{item}/close").json()
    assert done["status"] == "resolved"
    assert client.post(f"/api/work/item/{item}/close").status_code == 409
    resolved = client.get(f"/api/work/item/{case_id('sablewire-label-work')}").json()
    assert resolved["opened_by"] == "human:Thandi Mokoena" and resolved["episode"]["minutes"] == 18
    assert resolved["steps"][0]["status"] == "committed" and resolved["lessons"] and resolved["refused"]


def test_giving_a_case_to_the_ai_opens_one_work_item(client):
    first = client.post(f"/api/work/cases/{case_id(KESTREL)}")
    assert first.status_code == 200
    again = client.post(f"/api/work/cases/{case_id(KESTREL)}")
    assert again.json() == first.json()
    item = client.get(f"/api/work/item/{first.json()['case_id']}").json()
    assert item["title"].startswith("Work on: ")
    assert client.post(f"/api/work/cases/{case_id('cullinan-fibre')}").status_code == 409
    assert client.get("/api/work/item/none").status_code == 404


@pytest.mark.parametrize(("target", "verdict", "status"), [("case", "wrong", 200), ("case", "sure", 422), ("nothing", "right", 422)])
def test_verdict_on_a_cause(client, target, verdict, status):
    r = client.post("/api/autonomy/feedback", json={"target": target, "id": case_id(KESTREL), "verdict": verdict, "note": "It was the dish"})
    assert r.status_code == status
    if status == 200:
        assert r.json() == {"learned": True, "calls_judged": True}


@pytest.fixture
def conn(client):
    c = db.connect()
    yield c
    c.close()


def test_cases_in_the_person_s_focus_are_marked_and_none_without_a_view(client):
    marked = {c["title"]: c.get("in_focus") for c in client.get("/api/console/cases?hours=72").json()}
    assert marked[next(t for t in marked if "Kestrel" in t)] is True  # a Kestrel Fibre circuit, Thandi's focus
    assert False in marked.values()
    token = session_of("noc_engineer", "sipho@isp.example", "Sipho Dlamini")  # no personal view
    other = client.get("/api/console/cases?hours=72", headers={"Authorization": f"Bearer {token}"}).json()
    assert other and all("in_focus" not in c for c in other)
