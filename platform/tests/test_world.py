"""The demo world: seeded once, and every figure the frame reads agrees with the base tables."""
from __future__ import annotations

from pathlib import Path

import pytest

from app import clock, db, seed
from app.seed import network
from app.seeding import stable_id


@pytest.fixture(autouse=True)
def signed_in(client):
    """Every request of these tests carries a live session of Thandi Mokoena's.

    The account is laid without a password: these tests are about the world, and
    hashing one for each of them would only cost time (sign-in has its own tests)."""
    from app import sessions

    c = db.connect()
    account = c.execute(
        "INSERT INTO accounts (username, person, password_hash, has_password) VALUES (?, ?, '', 0)",
        ("owner@isp.example", "Thandi Mokoena"),
    ).lastrowid
    token = sessions.start(c, account, None, "web")
    c.close()
    client.headers.update({"Authorization": f"Bearer {token}"})


@pytest.fixture
def conn(client):
    c = db.connect()
    yield c
    c.close()


def add_case(conn, key, *, status="open", about="device:kyalami-sector-1", customers=(), opened_minutes=1, **extra):
    case_id = stable_id("test:" + key)
    conn.execute(
        "INSERT INTO cases (id, title, status, phase, about_id, opened_by, opened_at, resolved_at, ticket) "
        "VALUES (?, ?, ?, 'triage', ?, 'link_watch', ?, ?, ?)",
        (case_id, extra.get("title", key), status, about, clock.ago(minutes=opened_minutes),
         clock.ago(minutes=0) if status == "resolved" else None, extra.get("ticket")),
    )
    for c in customers:
        conn.execute("INSERT INTO case_customers (case_id, customer_id) VALUES (?, ?)", (case_id, c))
    return case_id


def test_world_has_the_demo_isp(conn):
    count = lambda sql: conn.execute(sql).fetchone()[0]  # noqa: E731
    assert count("SELECT COUNT(*) FROM sites WHERE kind = 'data_centre'") == 1
    assert {r[0] for r in conn.execute("SELECT DISTINCT kind FROM sites")} == {"data_centre", "pop", "tower", "cabinet"}
    assert 30 <= count("SELECT COUNT(*) FROM customers") <= 40
    assert count("SELECT COUNT(*) FROM customers WHERE sla_tier IS NOT NULL") > 0
    assert count("SELECT COUNT(*) FROM links WHERE kind = 'radio'") >= 1
    # two supplier circuits between one pair of sites
    assert count("SELECT MAX(n) FROM (SELECT COUNT(*) n FROM links WHERE kind = 'supplier_circuit' GROUP BY a_site, b_site)") == 2
    assert count("SELECT COUNT(DISTINCT status) FROM changes") >= 4


def test_seeding_again_adds_nothing_and_brings_nothing_back(client, conn):
    before = client.get("/api/console/overview").json()
    watch = client.get("/api/org/watches").json()["watches"][0]["id"]
    assert client.post(f"/api/org/watches/{watch}/stop", json={}).status_code == 200
    conn.execute("DELETE FROM views WHERE owner = ''")
    seed.run(conn)
    after = client.get("/api/console/overview").json()
    for figure in ("open", "customers_affected", "sla_customers_affected", "suppliers_engaged", "resolved_24h"):
        assert after[figure] == before[figure]
    assert watch not in [w["id"] for w in client.get("/api/org/watches").json()["watches"]]
    assert client.get("/api/views").json()["shared"] == []


def test_overview_follows_the_base_tables(client, conn):
    before = client.get("/api/console/overview").json()
    # one customer already affected, one new with a service level, one new without
    add_case(conn, "new", customers=["customer:lonehill-dental", "customer:kyalami-vet", "customer:home-botha"],
             ticket="T-1")
    after = client.get("/api/console/overview").json()
    assert after["open"] == before["open"] + 1
    assert after["on_tickets"] == before["on_tickets"] + 1
    assert after["tracked_internally"] == before["tracked_internally"]
    assert after["customers_affected"] == before["customers_affected"] + 2
    assert after["sla_customers_affected"] == before["sla_customers_affected"] + 1

    conn.execute("UPDATE cases SET status = 'resolved', resolved_at = ? WHERE id = ?",
                 (clock.ago(minutes=0), stable_id("test:new")))
    resolved = client.get("/api/console/overview").json()
    assert resolved["open"] == before["open"]
    assert resolved["resolved_24h"] == before["resolved_24h"] + 1
    assert resolved["customers_affected"] == before["customers_affected"]


def test_overview_agrees_with_the_lists_it_summarises(client):
    overview = client.get("/api/console/overview").json()
    work = client.get("/api/work/cases", params={"state": "open", "size": 50}).json()
    assert work["counts"]["open"] == work["total"] == len(work["rows"])
    incidents = [c for c in client.get("/api/console/cases").json() if c["status"] != "resolved"]
    assert overview["open"] == len(incidents) == sum(r["opened_by"] != "work" for r in work["rows"])
    questions = client.get("/api/org/questions").json()
    changes = client.get("/api/inlay/changes").json()
    waiting = [c for c in changes if c["status"] == "awaiting_approval"]
    assert len(overview["for_people"]) == len(questions) + len(waiting)
    assert overview["overlay_last_action"] == max(a["at"] for a in overview["activity"] if not a["actor"].startswith("human"))
    tools = overview["sources"]
    assert {t["name"] for t in tools} >= {"routers", "billing"}
    assert next(t for t in tools if t["name"] == "billing")["events_last_hour"] == 0
    # The world's first tools have all been heard from; some connected since have not, yet.
    heard = {name for name, *_ in network.SOURCES}
    assert all(t["last_seen"] for t in tools if t["name"] in heard)
    assert not next(t for t in tools if t["name"] == "status-hook")["last_seen"]


@pytest.mark.parametrize(
    ("query", "expect"),
    [
        ({"state": "open", "size": 2, "page": 1}, {"rows": 2, "pages": 4, "page": 1}),
        ({"state": "open", "size": 2, "page": 4}, {"rows": 1, "pages": 4, "page": 4}),
        ({"state": "open", "size": 2, "page": 9}, {"rows": 0, "pages": 4, "page": 9}),
        ({"state": "resolved"}, {"rows": 10, "total": 10}),
        ({"state": "all", "size": 50}, {"rows": 18, "total": 18}),
        ({"state": "open", "q": "kestrel"}, {"rows": 1}),
        ({"state": "open", "q": "LONEHILL DENTAL"}, {"rows": 1}),  # title or what it is about, any case
        ({"state": "open", "q": "%"}, {"rows": 0}),  # wildcards are plain text
        ({"state": "open", "q": "_"}, {"rows": 0}),
        ({"state": "all", "opened_by": "radio_quality"}, {"rows": 5}),
    ],
)
def test_work_cases_filters_and_pages(client, query, expect):
    r = client.get("/api/work/cases", params=query)
    assert r.status_code == 200
    body = r.json()
    assert len(body["rows"]) == expect["rows"]
    for key in ("pages", "page", "total"):
        if key in expect:
            assert body[key] == expect[key]


def test_work_cases_rows_and_passes(client):
    body = client.get("/api/work/cases", params={"q": "fourways"}).json()
    row = body["rows"][0]
    assert row["about"] == {"id": "site:fourways-cabinet", "name": "Fourways cabinet", "kind": "site"}
    assert row["opened_by_label"] == "Power watch"
    assert "work" not in {p["key"] for p in body["passes"]}


@pytest.mark.parametrize("query", [{"state": "closed"}, {"page": 0}, {"size": 201}, {"size": 0}])
def test_work_cases_refuses_bad_queries(client, query):
    r = client.get("/api/work/cases", params=query)
    assert r.status_code == 422
    assert r.json()["detail"]["code"] == "invalid_request"


def test_changes_waiting_and_their_plan_hash(client, conn):
    changes = client.get("/api/inlay/changes").json()
    # six network and cloud changes, one business change, a new cloud setup and a cut-off from the internet
    assert sum(c["status"] in ("proposed", "awaiting_approval") for c in changes) == 9
    first = changes[0]
    conn.execute("UPDATE changes SET steps = '[]' WHERE id = ?", (first["change_id"],))
    again = next(c for c in client.get("/api/inlay/changes").json() if c["change_id"] == first["change_id"])
    assert again["plan_hash"] != first["plan_hash"]
    rejected = next(c for c in changes if c["status"] == "rejected")
    assert rejected["rejections"] and not rejected["approvals"]
    case_id = next(c["case_id"] for c in changes if c["case_id"])
    assert {c["case_id"] for c in client.get("/api/inlay/changes", params={"case_id": case_id}).json()} == {case_id}


def test_questions_are_answered_once(client, conn):
    questions = client.get("/api/org/questions").json()
    record = next(q for q in questions if q["kind"] == "record")
    r = client.post(f"/api/org/questions/{record['id']}/answer", json={"verdict": "no", "value": " silver ", "by": "Sipho"})
    # the session names who answered, whatever the body says
    assert r.status_code == 200 and r.json()["value"] == "silver"
    stored = conn.execute("SELECT verdict, value, answered_by FROM questions WHERE id = ?", (record["id"],)).fetchone()
    assert tuple(stored) == ("no", "silver", "Thandi Mokoena")
    assert record["id"] not in [q["id"] for q in client.get("/api/org/questions").json()]
    again = client.post(f"/api/org/questions/{record['id']}/answer", json={"verdict": "yes"})
    assert again.status_code == 409
    assert client.post("/api/org/questions/nope/answer", json={"verdict": "yes"}).status_code == 404
    assert client.post(f"/api/org/questions/{questions[-1]['id']}/answer", json={"verdict": "maybe"}).status_code == 422


def test_notifications_read_all_or_some(client, conn):
    first = client.get("/api/org/watches").json()
    unread = [n["id"] for n in first["notifications"] if not n["read"]]
    assert first["unread"] == len(unread) >= 2
    assert client.post("/api/org/notifications/read", json={"ids": [unread[0], "nope"]}).json() == {"read": 1}
    assert client.get("/api/org/watches").json()["unread"] == len(unread) - 1
    assert client.post("/api/org/notifications/read", json={"ids": []}).json() == {"read": len(unread) - 1}
    body = client.get("/api/org/watches").json()
    assert body["unread"] == 0 and all(n["read"] for n in body["notifications"])


def test_watches_stop(client):
    watches = client.get("/api/org/watches").json()["watches"]
    assert client.post(f"/api/org/watches/{watches[0]['id']}/stop").status_code == 200
    assert client.post(f"/api/org/watches/{watches[0]['id']}/stop").status_code == 200  # stopping twice is fine
    left = client.get("/api/org/watches").json()["watches"]
    assert [w["id"] for w in left] == [w["id"] for w in watches[1:]]
    assert client.post("/api/org/watches/nope/stop").status_code == 404


@pytest.mark.parametrize(
    ("q", "expect"),
    [
        ("kyalami tower", [("site:kyalami-tower", None)]),
        ("FWL-0042", [("customer:fourways-logistics", "FWL-0042")]),  # matched on a tool's name
        ("jhb1", [("site:isando-dc", "JHB1")]),
        ("k", []),  # too short
        ("  ", []),
        ("%%", []),
    ],
)
def test_search_finds_things_by_any_name(client, q, expect):
    things = client.get("/api/console/search", params={"q": q}).json()["things"]
    assert [(t["id"], t["matched"]) for t in things] == expect


def test_catalog_counts_the_things(client, conn):
    catalog = {k["kind"]: k for k in client.get("/api/catalog").json()}
    assert catalog["customer"]["count"] == conn.execute("SELECT COUNT(*) FROM customers").fetchone()[0]
    assert catalog["ticket"]["count"] == 0 and catalog["ticket"]["declared"]
    conn.execute("INSERT INTO suppliers (id, name, kind) VALUES ('supplier:new', 'New Supplier', 'fibre')")
    assert {k["kind"]: k["count"] for k in client.get("/api/catalog").json()}["supplier"] == catalog["supplier"]["count"] + 1


def test_views_mine_and_shared(client):
    views = client.get("/api/views").json()  # the signed-in Thandi Mokoena's own, then the shared ones
    assert {v["id"] for v in views["mine"]} == {"kyalami-customers", "devices-by-site"}
    assert {v["id"] for v in views["shared"]} == {"sla-customers", "supplier-circuits"}


def test_chronic_problems_are_found_on_read(client, conn):
    problems = client.get("/api/problems").json()
    assert {p["subject"] for p in problems} == {"device:kyalami-sector-2", "device:fourways-switch"}
    assert all(p["window_days"] == 7 and len(p["days"]) >= 3 for p in problems)
    for n in range(3):
        add_case(conn, f"lonehill-{n}", status="resolved", about="site:lonehill-cabinet", opened_minutes=60 * 24 * n + 5)
    add_case(conn, "lonehill-old", status="resolved", about="site:lonehill-cabinet", opened_minutes=60 * 24 * 40)
    lonehill = next(p for p in client.get("/api/problems").json() if p["subject"] == "site:lonehill-cabinet")
    assert lonehill["incidents"] == 3 and len(lonehill["days"]) == 3


def test_lenses_and_gateway(client):
    lenses = client.get("/api/lenses").json()
    assert lenses[0]["id"] == "operator" and len(lenses) >= 2 and all(l["label"] and l["says"] for l in lenses)
    gateway = client.get("/api/gateway").json()
    assistant = next(t for t in gateway["tasks"] if t["task"] == "assistant")
    step = assistant["plan"]["steps"][0]
    assert step["model"] == "sable-fast" and step["route"] == "hosted/fast" and step["why"]


def test_health_names_the_schema_and_stays_compact(client):
    r = client.get("/api/health")
    assert '"status":"ok"' in r.text
    newest = max(p.stem for p in (Path(db.__file__).parent / "migrations").glob("*.sql"))
    assert r.json()["migration"] == newest


WORLD_ROUTES = ["/api/lenses", "/api/console/overview", "/api/work/cases", "/api/problems", "/api/inlay/changes",
                "/api/catalog", "/api/views", "/api/org/watches", "/api/org/questions", "/api/gateway",
                "/api/console/search?q=kestrel"]


@pytest.mark.parametrize("path", WORLD_ROUTES)
def test_world_needs_a_session_where_people_sign_in(client, path):
    client.headers.pop("Authorization")
    assert client.get(path).status_code == 401
    assert client.get(path, headers={"Authorization": "Bearer not-a-session"}).status_code == 401


def test_world_takes_the_operator_named_where_nobody_signs_in(client, monkeypatch):
    from app.auth_settings import AuthSettings

    client.headers.pop("Authorization")
    client.app.state.auth_settings = AuthSettings(required=False)
    assert client.get("/api/console/overview").status_code == 200
    assert client.get("/api/views").json()["mine"] == []
    assert {v["id"] for v in client.get("/api/views", params={"by": "Thandi Mokoena"}).json()["mine"]} == {
        "kyalami-customers", "devices-by-site"}
    question = client.get("/api/org/questions").json()[0]["id"]
    client.post(f"/api/org/questions/{question}/answer", json={"verdict": "yes", "by": "Sipho"})
    with db.connect() as c:
        assert c.execute("SELECT answered_by FROM questions WHERE id = ?", (question,)).fetchone()[0] == "Sipho"


def test_world_routes_answer_over_http(platform_process, monkeypatch):
    # A real server runs each request's connection across worker threads; ask many at once.
    from concurrent.futures import ThreadPoolExecutor

    import httpx

    monkeypatch.setenv("VOSTRELANE_AUTH_REQUIRED", "0")
    p = platform_process()
    p.wait_healthy()
    paths = ["/api/console/overview", "/api/work/cases", "/api/org/watches", "/api/catalog", "/api/gateway"] * 6
    with httpx.Client(base_url=p.url, timeout=10) as http, ThreadPoolExecutor(8) as pool:
        answers = list(pool.map(http.get, paths))
    assert [(r.status_code, r.request.url.path) for r in answers if r.status_code != 200] == []
