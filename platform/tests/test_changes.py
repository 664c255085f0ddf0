"""Changes: their records, a person's decisions, the runner, reverts and what they reach."""
from __future__ import annotations

import hashlib
import json

import pytest
import rfc8785
import vostrelane_native as native

from app import change_runner, clock, db, network_graph, sessions, workspaces
from app.change_reach import blast, preview
from app.seed.inlay import change_id

STATUSES = {"proposed", "awaiting_approval", "approved", "applying", "verifying", "compensating", "committed",
            "rolled_back", "needs_human", "closed", "rejected", "expired", "drafted", "refused"}


def _session(person: str, role: str | None) -> str:
    c = db.connect()
    account = c.execute(
        "INSERT INTO accounts (username, person, password_hash, has_password) VALUES (?, ?, '', 0)",
        (person.split()[0].lower() + "@isp.example", person),
    ).lastrowid
    workspace = None
    if role:
        found = c.execute("SELECT id FROM workspaces WHERE name = 'Demo ISP'").fetchone()
        workspace = found["id"] if found else workspaces.create(c, "Demo ISP", "organisation")
        workspaces.join(c, account, workspace, role)
    token = sessions.start(c, account, workspace, "web")
    c.close()
    return token


@pytest.fixture
def as_owner(client):
    client.headers.update({"Authorization": f"Bearer {_session('Thandi Mokoena', 'owner')}"})
    return client


@pytest.fixture
def conn(client):
    c = db.connect()
    yield c
    c.close()


def _change(client, key: str) -> dict:
    r = client.get(f"/api/inlay/changes/{change_id(key)}")
    assert r.status_code == 200, r.text
    return r.json()


def _run(conn, ticks: int = 3) -> None:
    for _ in range(ticks):
        change_runner.tick(conn)


def test_every_status_is_seeded_and_list_agrees_with_detail(as_owner):
    changes = as_owner.get("/api/inlay/changes").json()
    assert {c["status"] for c in changes} == STATUSES
    for listed in changes:
        detail = as_owner.get(f"/api/inlay/changes/{listed['change_id']}").json()
        for key in ("status", "plan_hash", "says", "approvals", "waits_for", "authority", "risk"):
            assert detail[key] == listed[key], key
        assert {"trail", "candidates", "precedent"} <= set(detail)
        assert ("preview" in detail) == (detail["target"]["kind"] == "device" and not detail["legacy"])
    full = as_owner.get("/api/inlay/changes", params={"case_id": changes[0]["case_id"] or "", "full": 1}).json()
    assert all("trail" in c for c in full)


def test_router_commands_and_plan_hash_come_from_the_native_module(as_owner):
    for listed in as_owner.get("/api/inlay/changes").json():
        steps = listed["steps"]
        assert listed["plan_hash"] == hashlib.sha256(rfc8785.dumps(steps)).hexdigest()
        if listed["status"] == "refused" or listed["target"]["kind"] != "device" or listed["legacy"]:
            continue
        for step in steps:
            if step.get("verb") == "add":  # an address-list entry: its undo removes it again
                assert step["command"] == native.routeros_command(step["menu"], "add", None, list(step["sets"].items()))
                assert step["inverse_command"].startswith("/ip firewall address-list remove [find ")
                continue
            fields = [n for n in dict.fromkeys([*step["previous"], *step["sets"]])
                      if (step["previous"].get(n) or "") != (step["sets"].get(n) or "")]
            assert step["command"] == native.routeros_command(step["menu"], "set", step["item"],
                                                              [(n, step["sets"].get(n) or "") for n in fields])
            assert step["inverse_command"] == native.routeros_command(
                step["menu"], "set", step["item"], [(n, step["previous"].get(n) or "") for n in fields])


def test_a_refused_command_keeps_the_builders_words(as_owner):
    refused = _change(as_owner, "isando-comment-refused")
    assert refused["status"] == "refused"
    assert refused["result"]["reasoning"].startswith('The command could not be built: control character in value "Maintenance\\n')


def test_the_posture_fix_carries_the_findings_words(as_owner, conn):
    fix = _change(as_owner, "isando-telnet")
    menus = {r["menu"]: json.loads(r["rows"]) for r in conn.execute(
        "SELECT menu, rows FROM device_menus WHERE device_id = 'device:isando-core-1'")}
    finding = next(f for f in native.posture_check(menus) if f[4] == "service_disable")
    assert fix["risk"]["reasons"] == [finding[3]]
    assert fix["steps"][0]["sets"] == {"disabled": "yes"} and fix["steps"][0]["item"] == finding[2]


@pytest.mark.parametrize(
    ("key", "body", "status"),
    [
        ("kyalami-s2-channel", {"plan_hash": "0" * 64}, 409),          # not the plan shown
        ("sablewire-bfd", None, 409),                                  # not waiting
        ("no-such-change", {"plan_hash": "x"}, 404),
    ],
)
def test_approval_refusals(as_owner, key, body, status):
    if body is None:
        body = {"plan_hash": _change(as_owner, key)["plan_hash"]}
    cid = change_id(key) if key != "no-such-change" else "chg-none"
    r = as_owner.post(f"/api/inlay/changes/{cid}/approve", json=body)
    assert r.status_code == status, r.text
    assert "detail" in r.json()


def test_two_approvers_are_two_people_and_only_approvers(client, as_owner):
    change = _change(as_owner, "pretoria-prefer-4472")
    assert change["authority"] == {"approvals": 2, "approvers_only": True}
    member = _session("Lerato Khoza", "member")
    refused = client.post(f"/api/inlay/changes/{change['change_id']}/approve", json={"plan_hash": change["plan_hash"]},
                          headers={"Authorization": f"Bearer {member}"})
    assert refused.status_code == 403
    # The body's name is not who approves: the session's person is.
    sipho = _session("Sipho Ndaba", "owner")
    again = client.post(f"/api/inlay/changes/{change['change_id']}/approve",
                        json={"plan_hash": change["plan_hash"], "by": "Someone Else"},
                        headers={"Authorization": f"Bearer {sipho}"})
    assert again.status_code == 409
    done = as_owner.post(f"/api/inlay/changes/{change['change_id']}/approve", json={"plan_hash": change["plan_hash"]})
    assert done.status_code == 200
    assert done.json()["status"] == "approved"
    assert [a["by"] for a in done.json()["approvals"]] == ["Sipho Ndaba", "Thandi Mokoena"]


def test_one_of_two_approvals_waits_for_a_second(as_owner, conn):
    cid = change_id("kyalami-s2-channel")
    conn.execute("UPDATE changes SET approvals_needed = 2 WHERE id = ?", (cid,))
    change = _change(as_owner, "kyalami-s2-channel")
    r = as_owner.post(f"/api/inlay/changes/{cid}/approve", json={"plan_hash": change["plan_hash"]})
    assert r.json()["status"] == "awaiting_approval"
    assert as_owner.post(f"/api/inlay/changes/{cid}/approve", json={"plan_hash": change["plan_hash"]}).status_code == 409


def test_an_approved_change_runs_reads_back_and_commits(as_owner, conn):
    cid = change_id("kyalami-s2-channel")
    change = _change(as_owner, "kyalami-s2-channel")
    assert as_owner.post(f"/api/inlay/changes/{cid}/approve", json={"plan_hash": change["plan_hash"]}).status_code == 200
    seen = []
    for _ in range(3):
        change_runner.tick(conn)
        seen.append(_change(as_owner, "kyalami-s2-channel")["status"])
    assert seen == ["applying", "verifying", "committed"]
    done = _change(as_owner, "kyalami-s2-channel")
    assert [t["kind"] for t in done["trail"]] == ["change_planned", "change_approved", "change_claimed", "change_armed",
                                                 "change_step", "change_verifying", "change_succeeded"]
    assert done["result"]["verified"] is True and done["result"]["not_read_back"] == []
    rows = json.loads(conn.execute("SELECT rows FROM device_menus WHERE device_id = 'device:kyalami-sector-2'").fetchone()[0])
    assert rows[0]["frequency"] == "5660"
    # Seeded changes keep their state: the runner only moves what was approved here.
    assert _change(as_owner, "midrand-ntp")["status"] == "approved"
    assert _change(as_owner, "isando2-mtu")["status"] == "applying"


def test_a_router_that_does_not_answer_after_the_change_is_not_confirmed_and_puts_it_back(as_owner, conn, monkeypatch):
    """Verified within verify_s or undone: the router reverts confirm_s after arming."""
    now = [clock.seconds()]
    monkeypatch.setattr(clock, "seconds", lambda: now[0])
    cid = change_id("kyalami-s2-channel")
    # This version of the change cuts the link the platform manages the router over.
    conn.execute("UPDATE changes SET scenario = ? WHERE id = ?", (json.dumps({"removed": ["link:midrand-kyalami"]}), cid))
    change = _change(as_owner, "kyalami-s2-channel")
    assert change["preview"]["management_path_ok"] is False
    held = json.loads(conn.execute("SELECT rows FROM device_menus WHERE device_id = 'device:kyalami-sector-2'").fetchone()[0])
    assert as_owner.post(f"/api/inlay/changes/{cid}/approve", json={"plan_hash": change["plan_hash"]}).status_code == 200

    seen = []
    for moved in (0, 0, 0, 299, 2, 298, 2):  # seconds passed before each tick
        now[0] += moved
        change_runner.tick(conn)
        seen.append(_change(as_owner, "kyalami-s2-channel")["status"])
    assert seen == ["applying", "verifying", "verifying", "verifying", "compensating", "compensating", "rolled_back"]
    done = _change(as_owner, "kyalami-s2-channel")
    assert [t["kind"] for t in done["trail"]][-3:] == ["change_step", "change_verifying", "change_rolled_back"]
    assert done["result"]["verified"] is False
    assert "reads back as it was" in done["result"]["reasoning"]
    rows = json.loads(conn.execute("SELECT rows FROM device_menus WHERE device_id = 'device:kyalami-sector-2'").fetchone()[0])
    assert rows == held


def test_a_change_waits_for_its_prerequisite_and_a_draft_router_only_records(as_owner, conn):
    queue = _change(as_owner, "midrand-queue")
    assert [w["change_id"] for w in queue["waits_for"]] == [change_id("kyalami-s2-channel")]
    as_owner.post(f"/api/inlay/changes/{queue['change_id']}/approve", json={"plan_hash": queue["plan_hash"]})
    _run(conn)
    assert _change(as_owner, "midrand-queue")["status"] == "approved"
    channel = _change(as_owner, "kyalami-s2-channel")
    as_owner.post(f"/api/inlay/changes/{channel['change_id']}/approve", json={"plan_hash": channel["plan_hash"]})
    _run(conn, 6)
    assert _change(as_owner, "midrand-queue")["status"] == "committed"

    conn.execute("UPDATE devices SET write_mode = 'draft' WHERE id = 'device:isando-core-1'")
    conn.execute("UPDATE changes SET write_mode = 'draft' WHERE id = ?", (change_id("isando-telnet"),))
    telnet = _change(as_owner, "isando-telnet")
    as_owner.post(f"/api/inlay/changes/{telnet['change_id']}/approve", json={"plan_hash": telnet["plan_hash"]})
    _run(conn)
    drafted = _change(as_owner, "isando-telnet")
    assert drafted["status"] == "drafted" and drafted["result"]["drafted"] is True
    assert telnet["steps"][0]["command"] in drafted["result"]["reasoning"]


def test_revert_plans_the_previous_values_back_and_refuses_after_the_router_changed(as_owner, conn):
    cid = change_id("sablewire-bfd")
    r = as_owner.post(f"/api/inlay/changes/{cid}/revert", json={"why": "BFD flaps the session"})
    assert r.status_code == 200, r.text
    back = r.json()
    assert back["status"] == "proposed" and back["change_id"] != cid
    assert back["steps"][0]["sets"] == {"use-bfd": "no"} and back["steps"][0]["previous"] == {"use-bfd": "yes"}
    assert as_owner.post(f"/api/inlay/changes/{cid}/revert", json={"why": "again"}).status_code == 409

    label = change_id("sablewire-label")
    rows = [{".id": "*1", "name": "sfp-sablewire", "comment": "edited by hand"}]
    conn.execute("UPDATE device_menus SET rows = ? WHERE device_id = 'device:isando-core-2' AND menu = '/interface'",
                 (json.dumps(rows),))
    refused = as_owner.post(f"/api/inlay/changes/{label}/revert", json={"why": "wrong label"})
    assert refused.status_code == 409
    assert "comment" in refused.json()["detail"]


@pytest.mark.parametrize(
    ("key", "action", "body", "status"),
    [
        ("muldersdrift-realign", "reject", {"why": "  "}, 422),
        ("sablewire-bfd", "revert", {"why": ""}, 422),
        ("pretoria-cost-sfp1", "close", {}, 422),
        ("kyalami-s2-channel", "close", {"why": "checked"}, 409),
        ("sablewire-bfd", "reject", {"why": "no"}, 409),
        ("legacy-queue", "revert", {"why": "old"}, 409),
    ],
)
def test_decisions_need_reasons_and_the_right_state(as_owner, key, action, body, status):
    r = as_owner.post(f"/api/inlay/changes/{change_id(key)}/{action}", json=body)
    assert r.status_code == status, r.text


def test_reject_and_close_are_kept(as_owner, conn):
    rejected = as_owner.post(f"/api/inlay/changes/{change_id('muldersdrift-realign')}/reject",
                             json={"why": "The field team is not on site", "unsafe": True}).json()
    assert rejected["status"] == "rejected" and rejected["rejections"] == [{"why": "The field team is not on site"}]
    assert conn.execute("SELECT unsafe FROM change_decisions WHERE change_id = ? AND decision = 'reject'",
                        (change_id("muldersdrift-realign"),)).fetchone()[0] == 1
    closed = as_owner.post(f"/api/inlay/changes/{change_id('pretoria-cost-sfp1')}/close",
                           json={"why": "Cost reads 100 on the router"}).json()
    assert closed["status"] == "closed" and closed["trail"][-1]["kind"] == "change_closed"


def test_without_sign_in_the_named_operator_decides_once(client, monkeypatch):
    monkeypatch.setenv("VOSTRELANE_AUTH_REQUIRED", "0")
    cid = change_id("kyalami-s2-channel")
    change = _change(client, "kyalami-s2-channel")
    assert client.post(f"/api/inlay/changes/{cid}/approve", json={"plan_hash": change["plan_hash"]}).status_code == 422
    client.app.state.auth_settings = None
    conn = db.connect()
    conn.execute("UPDATE changes SET approvals_needed = 2 WHERE id = ?", (cid,))
    conn.close()
    first = client.post(f"/api/inlay/changes/{cid}/approve", json={"plan_hash": change["plan_hash"], "by": "Nomsa"})
    assert first.json()["status"] == "awaiting_approval"
    twice = client.post(f"/api/inlay/changes/{cid}/approve", json={"plan_hash": change["plan_hash"], "by": " Nomsa "})
    assert twice.status_code == 409
    other = _change(client, "pretoria-prefer-4472")
    only = client.post(f"/api/inlay/changes/{other['change_id']}/approve", json={"plan_hash": other["plan_hash"], "by": "Nomsa"})
    assert only.status_code == 403


@pytest.mark.parametrize(("verdict", "note", "status"), [("right", "", 200), ("partly", "It was the dish", 200),
                                                         ("maybe", "", 422)])
def test_feedback_takes_three_verdicts(as_owner, verdict, note, status):
    r = as_owner.post("/api/autonomy/feedback", json={"target": "change", "id": change_id("kyalami-s2-channel"),
                                                      "verdict": verdict, "note": note})
    assert r.status_code == status
    if status == 200:
        assert r.json()["learned"] is (verdict != "right")


def test_status_gaps_and_entities(as_owner):
    status = as_owner.get("/api/inlay/status").json()
    assert status["enabled"] is True
    modes = {d["name"]: d["write_mode"] for d in status["devices"]}
    assert modes["randburg-edge"] == "draft" and modes["isando-core-1"] == "live"
    kestrel = _change(as_owner, "pretoria-prefer-4472")["case_id"]
    gaps = as_owner.get("/api/inlay/gaps", params={"case_id": kestrel}).json()
    assert gaps["decision"] == "ask_human" and gaps["gaps"][0]["problem"] == "contested"
    assert as_owner.get("/api/inlay/gaps", params={"case_id": "none"}).json()["decision"] is None
    assert as_owner.get("/api/knowledge/entities/device:isando-core-1").json()["display_name"] == "isando-core-1"
    assert as_owner.get("/api/knowledge/entities/nothing").status_code == 404


def test_the_graph_is_rebuilt_only_when_the_world_changes(client, conn):
    first = network_graph.current(conn)
    assert network_graph.current(conn) is first
    conn.execute("UPDATE customers SET plan = plan || ' ' WHERE id = 'customer:home-nkosi'")
    assert network_graph.current(conn) is not first


def _small_network() -> network_graph.Network:
    # core - pop =link= tower - radio(device) - two customers; pop also serves a third customer.
    kinds = {"core": "site", "pop": "site", "tower": "site", "radio": "device", "c1": "customer", "c2": "customer",
             "c3": "customer"}
    edges = [("l1", "core", "pop", 1000.0, 1.0), ("l2", "pop", "tower", 1000.0, 2.0),
             ("at_site:radio", "tower", "radio", 1000.0, 0.0), ("serves:c1", "radio", "c1", 100.0, 0.0),
             ("serves:c2", "radio", "c2", 100.0, 0.0), ("serves:c3", "pop", "c3", 100.0, 0.0)]
    relations = {"l1": "fibre", "l2": "radio", "at_site:radio": "at_site", "serves:c1": "serves", "serves:c2": "serves",
                 "serves:c3": "serves"}
    customers = {c: {"plan": f"{p} wireless 20", "sla_tier": None} for c, p in (("c1", "Home"), ("c2", "Business"), ("c3", "Home"))}
    return network_graph.Network(native.Graph(list(kinds), edges, ["core"]), kinds, dict(zip(kinds, kinds)), relations, customers)


def test_reach_on_a_small_graph():
    net = _small_network()
    cut = blast(net, {"removed": ["l2"]}, "radio", {})
    reached = {r["entity_id"]: (r["from_id"], r["hops"], r["via"]) for r in cut["reached"]}
    assert reached == {"tower": ("pop", 1, ["radio"]), "c1": ("radio", 1, ["serves"]),
                       "c2": ("radio", 1, ["serves"])}
    assert cut["by_kind"] == {"customer": 2, "site": 1}
    worst = blast(net, {}, "radio", {})
    assert {r["entity_id"]: r["hops"] for r in worst["reached"]} == {"c1": 1, "c2": 1}
    seen = preview(net, {"removed": ["l2"], "base": {"down": ["radio"]}}, "radio", [])
    assert seen["management_path"] == ["core", "pop", "tower", "radio"] and seen["management_path_ok"] is False
    assert seen["blast_radius"] == {"customers": 2, "service_classes": ["business", "home"]}
    assert seen["restores"] == {"devices": 0, "customers": 0}
    back = preview(net, {"base": {"down": ["radio"]}}, "radio", [])
    assert back["restores"] == {"devices": 1, "customers": 2} and back["management_path_ok"] is True


def test_changes_of_the_older_form_keep_their_decisions_through_the_migration(tmp_path, monkeypatch):
    import shutil

    from app import db as database

    monkeypatch.setenv("VOSTRELANE_DATA_DIR", str(tmp_path / "old"))
    older = tmp_path / "migrations"
    older.mkdir()
    for script in sorted(database.MIGRATIONS.glob("*.sql"))[:3]:
        shutil.copy(script, older)
    full = database.MIGRATIONS
    database.configure(tmp_path / "old" / "platform.sqlite3")
    monkeypatch.setattr(database, "MIGRATIONS", older)
    database.migrate()
    c = database.connect()
    for n, status in enumerate(["verified", "reverted", "applied", "proposed"]):
        c.execute(
            "INSERT INTO changes (id, status, says, steps, risk_class, risk_reasons, planned_at) VALUES (?, ?, '[]', '[]', 'low', '[]', 'x')",
            (f"c{n}", status),
        )
        c.execute("INSERT INTO change_decisions (change_id, decision, by, at) VALUES (?, 'approve', 'Thandi', 'x')", (f"c{n}",))
    c.close()
    monkeypatch.setattr(database, "MIGRATIONS", full)
    database.migrate()
    c = database.connect()
    assert [r[0] for r in c.execute("SELECT status FROM changes ORDER BY id")] == ["committed", "rolled_back", "committed", "proposed"]
    assert c.execute("SELECT COUNT(*) FROM change_decisions").fetchone()[0] == 4
    assert c.execute("PRAGMA foreign_key_check").fetchall() == []
    c.close()
