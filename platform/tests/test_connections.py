"""Connections: egress judgement, webhook intake, sealed credentials, definition
versions and their decisions, apps' sign-in and tools."""
from __future__ import annotations

import asyncio
import hashlib
import json
import os
import stat
from urllib.parse import parse_qs, urlsplit

import pytest
import rfc8785
from fastapi import HTTPException

from app import db, platform_key
from people import signed_in

WEBHOOK_SECRET = "0123456789abcdef" * 3


@pytest.fixture
def admin(client):
    client.headers.update(signed_in(client))
    return client


def connect_webhook(client, name="probe-hook", kind="webhook"):
    r = client.post("/api/sources", json={"name": name, "kind": kind, "secrets": {"webhook_secret": WEBHOOK_SECRET},
                                          "why": "testing intake"})
    assert r.status_code == 200, r.text
    return r.json()["id"]


def post_webhook(client, source, body, token=WEBHOOK_SECRET, **kw):
    headers = {"Authorization": f"Bearer {token}", "Content-Type": "application/json"}
    return client.post(f"/api/sources/{source}/webhook", content=body, headers=headers, **kw)


def source(client, name):
    return next(s for s in client.get("/api/sources").json() if s["id"] == name)


ROUTER = {"name": "mdr-routers", "kind": "routeros", "secrets": {"username": "vostrelane", "password": "p"},
          "why": "read the routers"}


@pytest.mark.parametrize(
    "kind, config, detail",
    [
        ("routeros", {"targets": [{"address": "169.254.169.254"}]},
         "169.254.169.254 is a link-local address (where clouds serve instance metadata)"),
        ("routeros", {"targets": [{"address": "10.255.1.1", "label": "a"}, {"address": "::ffff:169.254.169.254"}]},
         "link-local address"),
        ("mcp", {"url": "ftp://desk.isp.example/mcp", "server": "x"}, "ftp: is not a protocol the platform speaks"),
        ("mcp", {"url": "https://me:pw@desk.isp.example/mcp", "server": "x"},
         "an address carrying credentials (they belong in the sealed secrets)"),
        ("splynx", {"base_url": "https://billing.nothing.invalid/"}, "the name does not resolve"),
        ("mailbox", {"address": "noc@isp.example", "imap_host": "*", "smtp_host": "smtp.isp.example"},
         ": a wildcard may only lead, as *.domain"),
    ],
)
def test_an_address_the_platform_may_not_reach_is_refused_before_anything_is_kept(admin, kind, config, detail):
    r = admin.post("/api/sources", json={**ROUTER, "kind": kind, "config": config})
    assert r.status_code == 422
    assert detail in r.json()["detail"]
    assert all(s["id"] != "mdr-routers" for s in admin.get("/api/sources").json())


def test_router_lines_are_kept_and_the_new_source_stands_not_read_yet(admin):
    targets = [{"address": "10.255.1.1", "label": "mdr-pop-r1"}, {"address": "10.255.1.2"}]
    r = admin.post("/api/sources", json={**ROUTER, "config": {"targets": targets}})
    assert r.json() == {"id": "mdr-routers"}
    s = source(admin, "mdr-routers")
    assert s["config"]["targets"] == targets and s["health"]["status"] == "never_synced"
    assert s["records"] == 0 and s["config"]["enabled"] and s["config"]["write_mode"] is None


@pytest.mark.parametrize(
    "name, status",
    [("-router", 422), ("R1", 422), ("a", 422), ("x" * 64, 422), ("routers", 409), ("mdr-2", 200)],
)
def test_names_follow_the_rule_and_are_not_taken(admin, name, status):
    r = admin.post("/api/sources", json={**ROUTER, "name": name, "config": {"targets": [{"address": "10.0.0.1"}]}})
    assert r.status_code == status, r.text


def test_reasons_and_rights_are_checked_here(client):
    body = {**ROUTER, "config": {"targets": [{"address": "10.0.0.1"}]}}
    member = signed_in(client, "member")
    assert client.post("/api/sources", json=body, headers=member).status_code == 403
    assert client.post("/api/sources/routers/detach", json={"why": "stop it"}, headers=member).status_code == 403
    client.headers.update(signed_in(client))
    assert client.post("/api/sources", json={**body, "why": "ok"}).status_code == 422


def test_a_webhook_keeps_what_it_receives_cleaned_and_counts_it(admin):
    hook = connect_webhook(admin)
    r = post_webhook(admin, hook, json.dumps({"alert": "link\u200b down\u2060", "tags": ["a\u00ad"]}))
    assert r.status_code == 200 and r.json() == {"received": 1, "removed": 3}
    s = source(admin, hook)
    assert s["records"] == 1 and s["last_received_at"]
    conn = db.connect()
    (payload,) = conn.execute("SELECT payload FROM source_events WHERE source = ?", (hook,)).fetchone()
    assert json.loads(payload) == {"alert": "link down", "tags": ["a"]}


def nested(levels: int) -> str:
    """A value lying `levels` containers deep."""
    return "[" * levels + "0" + "]" * levels


@pytest.mark.parametrize(
    "body, status, detail",
    [
        # Nesting and size are refused by the platform's request limits before the route reads anything.
        (nested(65), 422, "The request is nested deeper than 64 levels."),
        ('{"a": ' + json.dumps("x" * (1024 * 1024)) + "}", 413, "The request is too large: at most 1 MiB is accepted here."),
        ("{not json", 400, "The payload is not JSON."),
        (b"\xff\xfe", 400, "The payload is not JSON."),
    ],
)
def test_a_webhook_refuses_what_it_cannot_read_and_keeps_nothing(admin, body, status, detail):
    hook = connect_webhook(admin)
    r = post_webhook(admin, hook, body)
    said = r.json()["detail"]
    assert (r.status_code, said["message"] if isinstance(said, dict) else said) == (status, detail)
    assert post_webhook(admin, hook, nested(64)).status_code == 200
    assert source(admin, hook)["records"] == 1


def test_a_webhook_answers_only_its_own_token_and_nothing_when_detached(admin):
    hook = connect_webhook(admin)
    session_token = admin.headers["Authorization"].split()[1]
    assert post_webhook(admin, hook, "{}", token="f" * 48).status_code == 401
    assert post_webhook(admin, hook, "{}", token=session_token).status_code == 401
    assert post_webhook(admin, "no-such-hook", "{}").status_code == 401
    assert admin.post(f"/api/sources/{hook}/detach", json={"why": "noisy"}).json()["config"]["enabled"] is False
    assert post_webhook(admin, hook, "{}").status_code == 403
    assert source(admin, hook)["records"] == 0
    admin.post(f"/api/sources/{hook}/attach-again", json={"why": "quiet now"})
    assert post_webhook(admin, hook, "{}").status_code == 200


def test_events_arriving_together_are_kept_together_and_a_refused_one_spoils_none(admin):
    from app.event_intake import EventIntake, token_hash

    hook = connect_webhook(admin)
    good, wrong = token_hash(WEBHOOK_SECRET), token_hash("f" * 48)
    posts = [(hook, good, json.dumps({"n": n}).encode()) for n in range(40)]
    posts[7] = (hook, wrong, b"{}")
    posts[13] = (hook, good, b"{not json")
    posts[21] = ("no-such-hook", good, b"{}")

    async def post_all():
        intake = EventIntake()
        return await asyncio.gather(*(intake.keep(*p) for p in posts), return_exceptions=True)

    outcomes = asyncio.run(post_all())
    refused = {i: o.status_code for i, o in enumerate(outcomes) if isinstance(o, HTTPException)}
    assert refused == {7: 401, 13: 400, 21: 401}
    assert source(admin, hook)["records"] == 37
    kept = db.connect().execute("SELECT payload FROM source_events WHERE source = ? ORDER BY id", (hook,)).fetchall()
    assert [json.loads(p)["n"] for (p,) in kept] == [n for n in range(40) if n not in refused]


def test_credentials_are_sealed_to_the_platform_key_and_never_in_clear(admin, data_dir):
    password, token, client_secret = "router-pass-7f3a", "desk-token-91bc", "client-secret-55de"
    admin.post("/api/sources", json={**ROUTER, "config": {"targets": [{"address": "10.0.0.1"}]},
                                     "secrets": {"username": "vostrelane", "password": password}})
    connect_webhook(admin)
    r = admin.post("/api/connectors/mcp", json={"name": "desk2", "url": "https://10.20.0.5/mcp", "token": token,
                                                "client_id": "vostrelane", "client_secret": client_secret,
                                                "why": "read the desk"})
    assert r.status_code == 200, r.text
    answers = admin.get("/api/sources").text + r.text + admin.get("/api/connectors/mcp/desk2/tools").text
    conn = db.connect()
    stored = "\n".join(conn.iterdump())
    for secret in (password, token, client_secret, WEBHOOK_SECRET):
        assert secret not in answers and secret not in stored
    for log in (data_dir / "logs").glob("*"):
        assert all(secret not in log.read_text(errors="replace") for secret in (password, token, client_secret))
    assert hashlib.sha256(WEBHOOK_SECRET.encode()).digest() in {
        r[0] for r in conn.execute("SELECT webhook_secret_hash FROM sources")}
    (sealed,) = conn.execute("SELECT secrets_sealed FROM sources WHERE name = 'mdr-routers'").fetchone()
    assert json.loads(platform_key.open_sealed(data_dir, sealed, b"mdr-routers"))["password"] == password
    with pytest.raises(ValueError):
        platform_key.open_sealed(data_dir, sealed, b"desk2")
    assert stat.S_IMODE(os.stat(data_dir / platform_key.FILE_NAME).st_mode) == 0o600


DEFINITION = {
    "id": "wazuh", "name": "Wazuh", "space": "security", "base_url": "https://wazuh.isp.example:55000",
    "requests": [{"method": "GET", "path": "/alerts", "says": "list alerts", "for": "the alerts"}],
    "makes": [{"stream": "alerts", "what": "alarm", "aliases": [], "facts": ["level"]}],
}


@pytest.mark.parametrize(
    "path, ok",
    [("/alerts", True), ("//169.254.169.254/latest", False), ("alerts", False), ("/\\evil.example/", False),
     ("http://other.example/x", False), ("/a/../../b", True)],
)
def test_a_definition_path_stays_under_its_base(admin, path, ok):
    definition = {**DEFINITION, "requests": [{**DEFINITION["requests"][0], "path": path}]}
    answer = admin.post("/api/adapters/check", json={"definition": definition}).json()
    assert answer["ok"] is ok, answer


def test_a_definition_version_is_hashed_canonically_and_proposed_once(admin):
    r = admin.post("/api/adapters", json={"definition": DEFINITION, "note": "first"})
    assert r.json() == {"id": "wazuh", "version": 1}
    shown = next(a for a in admin.get("/api/adapters").json() if a["id"] == "wazuh")
    assert shown["versions"][0]["hash"] == hashlib.sha256(rfc8785.dumps(DEFINITION)).hexdigest()
    assert shown["waiting"] == 1 and shown["in_force"] is None
    reordered = json.loads(json.dumps(dict(reversed(list(DEFINITION.items())))))
    again = admin.post("/api/adapters", json={"definition": reordered, "note": "again"})
    assert again.status_code == 409 and "version 1 of wazuh" in again.json()["detail"]


def test_a_version_is_decided_once_with_its_hash_unchanged(admin):
    admin.post("/api/adapters", json={"definition": DEFINITION})
    decide = "/api/adapters/wazuh/versions/1/"
    assert admin.post(decide + "approve", json={"why": "tried", "hash": "0" * 64}).status_code == 409
    conn = db.connect()
    conn.execute("UPDATE adapter_versions SET definition = '{}' WHERE adapter = 'wazuh'")
    assert admin.post(decide + "approve", json={"why": "tried"}).status_code == 409
    conn.execute("UPDATE adapter_versions SET definition = ? WHERE adapter = 'wazuh'", (json.dumps(DEFINITION),))
    r = admin.post(decide + "approve", json={"why": "tried"})
    assert r.status_code == 200 and r.json()["in_force"] == 1
    assert admin.post(decide + "reject", json={"why": "second thoughts"}).status_code == 409


def test_an_earlier_version_put_back_is_in_force_even_within_the_same_second(admin):
    admin.post("/api/adapters", json={"definition": DEFINITION})
    admin.post("/api/adapters", json={"definition": {**DEFINITION, "name": "Wazuh 2"}})
    decide = "/api/adapters/wazuh/versions/"
    assert admin.post(decide + "1/approve", json={"why": "first"}).json()["in_force"] == 1
    assert admin.post(decide + "1/revert", json={"why": "in force already"}).status_code == 409
    assert admin.post(decide + "2/approve", json={"why": "second"}).json()["in_force"] == 2
    assert admin.post(decide + "1/revert", json={"why": "the second reads too much"}).json()["in_force"] == 1
    assert admin.post(decide + "2/revert", json={"why": "and back again"}).json()["in_force"] == 2


def test_a_version_with_problems_cannot_be_approved(admin):
    # The demo's PRTG version 2 was declined for a path escaping its base.
    bad = {**DEFINITION, "id": "bad", "requests": [{**DEFINITION["requests"][0], "path": "//169.254.169.254/x"}]}
    admin.post("/api/adapters", json={"definition": bad})
    r = admin.post("/api/adapters/bad/versions/1/approve", json={"why": "looks fine"})
    assert r.status_code == 422 and "must start with one" in r.json()["detail"]


def test_connecting_through_a_proposed_version_is_a_trial_and_looking_again_reports(admin):
    r = admin.post("/api/adapters/librenms/connect",
                   json={"name": "librenms-2", "values": {"token": "lnms-token-1"}, "why": "try it"})
    assert r.status_code == 200, r.text
    report = r.json()
    assert report["ok"] is False and report["streams"]["alerts"]["problems"]
    assert report["source"]["config"]["on_trial"] is True
    look = admin.post("/api/adapters/sources/librenms-2/trial", json={"why": "again"}).json()
    assert look["streams"]["devices"] == {**look["streams"]["devices"], "ok": True, "records": 38}
    assert source(admin, "librenms-2")["health"]["status"] == "failing"


def test_an_app_sign_in_state_is_used_once(admin):
    r = admin.post("/api/connectors/mcp", json={"name": "crm", "url": "https://10.20.0.6/mcp", "client_id": "cid",
                                                "why": "read the crm"})
    sign_in = urlsplit(r.json()["sign_in"])
    query = parse_qs(sign_in.query)
    assert sign_in.netloc == "10.20.0.6" and sign_in.path == "/authorize"
    assert query["redirect_uri"] == ["http://localhost/api/connectors/oauth/callback"]
    state = query["state"][0]
    back = admin.get("/api/connectors/oauth/callback", params={"state": state, "code": "c0de"}, follow_redirects=False)
    assert (back.status_code, back.headers["location"]) == (303, "/#/connections?connected=crm")
    again = admin.get("/api/connectors/oauth/callback", params={"state": state, "code": "c0de"}, follow_redirects=False)
    assert again.headers["location"].startswith("/#/connections?problem=")
    unknown = admin.get("/api/connectors/oauth/callback", params={"state": "guess"}, follow_redirects=False)
    assert unknown.headers["location"].startswith("/#/connections?problem=")


def tool(client, name):
    return next(t for t in client.get("/api/connectors/mcp/servicedesk/tools").json() if t["tool"] == name)


@pytest.mark.parametrize(
    "body, status",
    [
        ({"klass": "R5", "why": "decided"}, 422),
        ({"klass": "R1", "why": "decided"}, 422),
        ({"klass": "R2", "why": "no"}, 422),
        ({"klass": "R1", "inverse_tool": "no_such_tool", "why": "decided"}, 422),
        ({"klass": "R1", "object": "ticket", "inverse_tool": "close_ticket", "inverse_args": {"id": "{id}"},
          "why": "decided in Connections as small change"}, 200),
    ],
)
def test_deciding_a_tool(admin, body, status):
    r = admin.post("/api/connectors/mcp/servicedesk/tools/tickets/assign/class", json=body)
    assert r.status_code == status, r.text
    if status == 200:
        assert r.json()["class"] == "R1" and r.json()["changed"] is False
        assert r.json()["inverse"] == {"tool": "close_ticket", "args": {"id": "{id}"}}


def test_the_demo_app_and_sources_stand_in_every_way(admin):
    tools = {t["tool"]: t for t in admin.get("/api/connectors/mcp/servicedesk/tools").json()}
    assert {t["class"] for t in tools.values()} == {"R0", "R1", "R2", "R3", None}
    assert tools["tickets/assign"]["changed"] and tools["export_all"]["blocked"] and tools["list_tickets"]["map"]
    assert admin.post("/api/connectors/mcp/servicedesk/tools/export_all/class",
                      json={"klass": "R0", "why": "reads"}).status_code == 409
    sources = {s["id"]: s for s in admin.get("/api/sources").json()}
    assert {s["health"]["status"] for s in sources.values()} == {"ok", "degraded", "failing", "never_synced"}
    assert sources["librenms"]["config"]["on_trial"] and not sources["old-snmp"]["config"]["enabled"]
    assert sources["alerts-hook"]["records"] > 0 and sources["status-hook"]["records"] == 0
    assert sources["zabbix"]["config"]["definition"] == {"id": "zabbix", "name": "Zabbix"}


def test_suggestions_writes_and_learning(admin):
    suggested = {t["tool"]: t["suggested"] for t in admin.post("/api/connectors/mcp/servicedesk/suggest").json()}
    assert suggested["get_ticket"]["class"] == "R0" and suggested["delete_ticket"]["class"] == "R3"
    assert suggested["create_ticket"] == {**suggested["create_ticket"], "class": "R1", "inverse_tool": "close_ticket"}
    assert admin.post("/api/connectors/mcp/servicedesk/writes", json={"mode": "live", "why": "ready"}).json() == {
        "write_mode": "live"}
    assert source(admin, "servicedesk")["config"]["write_mode"] == "live"
    base = "/api/connectors/mcp/servicedesk/tools/get_ticket/map/"
    assert admin.post(base + "allow", json={"why": "learn"}).status_code == 409
    assert admin.post(base + "draft", json={"args": {"id": "1"}}).json()["map"]["key"] == "id"
    assert admin.post(base + "allow", json={"why": "learn"}).json()["map"]["list"]
    assert admin.post("/api/connectors/mcp/servicedesk/tools/close_ticket/map/draft", json={}).status_code == 409


def test_programs_are_listed(admin):
    programs = admin.get("/api/tools").json()
    assert {p["installed"] for p in programs} == {True, False}
