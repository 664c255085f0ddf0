"""Lists, thing pages, saved views and actions, all derived from the demo world's tables."""
from __future__ import annotations

import pytest

from app import db


@pytest.fixture(autouse=True)
def signed_in(client):
    from app import sessions

    c = db.connect()
    account = c.execute(
        "INSERT INTO accounts (username, person, password_hash, has_password) VALUES (?, ?, '', 0)",
        ("owner@isp.example", "Thandi Mokoena"),
    ).lastrowid
    token = sessions.start(c, account, None, "web")
    c.close()
    client.headers.update({"Authorization": f"Bearer {token}"})


def rows(client, kind, *f, **params):
    r = client.get("/api/things", params={"kind": kind, "f": list(f), "size": 200, **params})
    assert r.status_code == 200, r.text
    return r.json()


def test_catalogue_counts_equal_list_totals(client):
    for entry in client.get("/api/catalog").json():
        assert rows(client, entry["kind"])["total"] == entry["count"], entry["kind"]
    tickets = rows(client, "ticket")
    assert tickets["rows"] == [] and tickets["view"]["columns"]


def test_columns_of_every_type_and_status_tone_follows_open_cases(client):
    listed = rows(client, "customer")
    assert {c["type"] for c in listed["view"]["columns"]} == {"text", "number", "money", "time", "status", "link"}
    assert listed["view"]["status"] == {"attr": "status"}
    by_id = {r["id"]: r for r in listed["rows"]}
    # Fourways Logistics sits in the open battery case; Midrand Motors in none.
    assert by_id["customer:fourways-logistics"]["tone"] == "major"
    assert by_id["customer:fourways-logistics"]["cells"]["status"]["value"] == "affected"
    assert by_id["customer:midrand-motors"]["tone"] == "ok"
    assert by_id["customer:fourways-logistics"]["cells"]["site"]["link"] == "site:fourways-cabinet"


@pytest.mark.parametrize("kind", ["customer", "device", "link", "site", "supplier"])
def test_set_and_unset_split_the_total(client, kind):
    total = rows(client, kind)["total"]
    for column in rows(client, kind)["view"]["columns"]:
        path = column["path"]
        assert rows(client, kind, f"{path}:set:")["total"] + rows(client, kind, f"{path}:unset:")["total"] == total


@pytest.mark.parametrize("f, expect", [
    ("sla_tier:=:GOLD", {"customer:fourways-logistics", "customer:waterfall-clinic"}),
    ("past_due:>:1000", {"customer:midrand-motors"}),
    ("name:contains:dental", {"customer:lonehill-dental"}),
])
def test_filters(client, f, expect):
    found = {r["id"] for r in rows(client, "customer", f)["rows"]}
    assert expect <= found
    if f.startswith("past_due"):
        assert found == expect


def test_a_filter_value_may_hold_colons(client, conn=None):
    c = db.connect()
    c.execute("UPDATE devices SET address = 'fe80::1' WHERE id = 'device:lonehill-switch'")
    c.close()
    assert [r["id"] for r in rows(client, "device", "address:=:fe80::1")["rows"]] == ["device:lonehill-switch"]


@pytest.mark.parametrize("query", [{"f": "nocolon"}, {"f": "a:like:b"}, {"size": 0}, {"page": 0}])
def test_bad_queries_are_refused(client, query):
    r = client.get("/api/things", params={"kind": "customer", **query})
    assert r.status_code == 422 and "detail" in r.json()


def test_unknown_kind_and_thing_are_404(client):
    assert client.get("/api/things", params={"kind": "nope"}).status_code == 404
    assert client.get("/api/things/customer:nobody").status_code == 404


def test_search_finds_an_alias_in_other_case(client):
    found = rows(client, "customer", q="fwl-0042")["rows"]
    assert [r["id"] for r in found] == ["customer:fourways-logistics"]
    assert [r["id"] for r in rows(client, "link", q="kst-4471")["rows"]] == ["link:kestrel-4471"]


def test_sort_by_name_by_default_and_by_column(client):
    names = [r["name"] for r in rows(client, "customer")["rows"]]
    assert names == sorted(names, key=str.casefold)
    assert [r["name"] for r in rows(client, "customer", sort="name")["rows"]] == names
    fees = [r["cells"]["monthly_fee"]["value"] for r in rows(client, "customer", sort="monthly_fee", dir="desc")["rows"]]
    assert fees == sorted(fees, reverse=True)
    tiers = [r["cells"]["sla_tier"]["value"] for r in rows(client, "customer", sort="sla_tier")["rows"]]
    assert tiers[-1] is None and tiers[0] == "gold"  # missing values last


def test_pages(client):
    first = client.get("/api/things", params={"kind": "customer", "size": 10, "page": 4}).json()
    assert first["pages"] == 4 and first["page"] == 4 and len(first["rows"]) == first["total"] - 30


def test_three_things_are_disputed_one_the_questions(client):
    disputed = {r["id"] for k in ("customer", "device", "link") for r in rows(client, k)["rows"] if r["disputed"]}
    assert len(disputed) == 3 and "customer:fourways-logistics" in disputed
    page = client.get("/api/things/customer:fourways-logistics").json()
    tier = next(d for d in page["details"] if d["attribute"] == "sla_tier")
    assert tier["contested"] and tier["others"] == ["silver"] and {t["tool"] for t in tier["tools"]} == {"billing", "tickets"}
    assert page["disputes"][0]["attribute"] == "sla_tier"
    assert {n["alias"] for n in page["known_as"]} == {"FWL-0042"}


def test_thing_page_links_both_ways_history_and_changes(client):
    site = client.get("/api/things/site:fourways-cabinet").json()
    assert site["status"] == {"value": "affected", "tone": "major"}
    assert any(l["id"] == "customer:fourways-logistics" and l["says"] == "is served at" for l in site["links_in"])
    assert any(l["id"] == "site:randburg-pop" for l in site["links_out"])
    assert site["history"] and site["first_seen"]
    device = client.get("/api/things/device:kyalami-sector-2").json()
    assert device["changes"], "the seeded change on the sector shows on its page"


def test_views_save_replace_and_remove(client):
    view = {"kind": "customer", "id": "past-due-accounts", "name": "Past due accounts",
            "filter": [{"attr": "past_due", "op": ">", "value": "0"}], "sort": {"attr": "past_due", "dir": "desc"},
            "columns": ["past_due", "plan"], "text": "", "layout": "table"}
    assert client.post("/api/views", json={"view": view}).status_code == 201
    assert client.post("/api/views", json={"view": {**view, "name": "Owing"}}).status_code == 201
    mine = client.get("/api/views").json()["mine"]
    saved = next(v for v in mine if v["id"] == "past-due-accounts")
    assert saved["name"] == "Owing" and saved["sort"] == view["sort"] and saved["columns"] == view["columns"]
    assert client.delete("/api/views/past-due-accounts").status_code == 200
    assert client.delete("/api/views/past-due-accounts").status_code == 404
    assert client.delete("/api/views/sla-customers").status_code == 404  # shared views are not a person's to remove
    for bad in ({**view, "id": "Past due!"}, {**view, "kind": "nope"}, {**view, "filter": [{"attr": "a", "op": "is"}]}):
        assert client.post("/api/views", json={"view": bad}).status_code == 422


def test_shared_views_use_the_list_operators(client):
    shared = client.get("/api/views").json()["shared"]
    circuits = next(v for v in shared if v["id"] == "supplier-circuits")
    assert circuits["filter"][0]["op"] == "="
    f = circuits["filter"][0]
    assert rows(client, "link", f"{f['attr']}:{f['op']}:{f['value']}")["total"] == 4  # Kestrel twice, Sablewire, Vela


def test_actions_of_a_kind(client):
    offered = client.get("/api/kinds/customer/actions").json()
    by_name = {a["action"]: a for a in offered["actions"]}
    assert not by_name["suspend"]["enabled"] and by_name["suspend"]["disabled_why"]
    form = {f["name"]: f for f in by_name["change_plan"]["form"]}
    assert form["plan"]["type"] == "choice" and form["burst_mbps"]["type"] == "number" and form["reason"]["required"]
    assert [a["action"] for a in offered["create"]] == ["add_customer"]


def test_preview_then_act_makes_a_change_bound_by_the_hash(client):
    body = {"action": "change_plan", "thing": "customer:midrand-motors",
            "args": {"plan": "Business fibre 200", "burst_mbps": 50, "reason": "More staff"}}
    preview = client.post("/api/act/preview", json=body).json()
    assert len(preview["hash"]) == 64 and not preview["confirm_here"] and preview["next"]
    assert client.post("/api/act", json={**body, "confirmed_hash": "0" * 64}).status_code == 409
    other = {**body, "args": {**body["args"], "burst_mbps": 51}}
    assert client.post("/api/act", json={**other, "confirmed_hash": preview["hash"]}).status_code == 409
    made = client.post("/api/act", json={**body, "confirmed_hash": preview["hash"], "why": "asked by phone"}).json()
    assert made["made"] == "change"
    waiting = {c["change_id"]: c for c in client.get("/api/inlay/changes").json()}
    assert waiting[made["change_id"]]["status"] == "awaiting_approval"
    page = client.get("/api/things/customer:midrand-motors").json()
    assert [c["id"] for c in page["changes"]] == [made["change_id"]]


def test_an_action_that_runs_at_once_and_bad_arguments(client):
    body = {"action": "add_note", "thing": "site:midrand-pop", "args": {"note": "Gate code changed"}}
    preview = client.post("/api/act/preview", json=body).json()
    assert preview["confirm_here"]
    done = client.post("/api/act", json={**body, "confirmed_hash": preview["hash"]}).json()
    assert "Gate code changed" in done["summary"]
    assert any(h["record"] == "Gate code changed" for h in client.get("/api/things/site:midrand-pop").json()["history"])
    for args, status in [({}, 422), ({"note": "x", "extra": 1}, 422)]:
        assert client.post("/api/act/preview", json={**body, "args": args}).status_code == status
    change = {"action": "change_plan", "thing": "customer:midrand-motors",
              "args": {"plan": "Business fibre 200", "reason": "r", "burst_mbps": "1e999"}}
    assert client.post("/api/act/preview", json=change).status_code == 422
    assert client.post("/api/act/preview", json={**body, "action": "suspend"}).status_code == 404
    suspend = {"action": "suspend", "thing": "customer:midrand-motors", "args": {}}
    assert client.post("/api/act/preview", json=suspend).status_code == 403


def test_invisible_characters_are_cleaned_from_bodies(client):
    body = {"action": "add_note", "thing": "site:midrand-pop", "args": {"note": "Gate\u200b code"}}
    preview = client.post("/api/act/preview", json=body).json()
    assert preview["args"]["note"] == "Gate code"


def test_work_on_a_thing_opens_a_work_case(client):
    made = client.post("/api/work/things/customer:lonehill-dental", json={"asked": "call them back"}).json()
    cases = client.get("/api/work/cases", params={"opened_by": "work", "size": 50}).json()["rows"]
    case = next(c for c in cases if c["id"] == made["case_id"])
    assert case["about"]["id"] == "customer:lonehill-dental" and "call them back" in case["title"]
