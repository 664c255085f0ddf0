"""The network snapshot, what is happening near it, and people's reports."""
from __future__ import annotations

import pytest

from app import clock, db
from tests.people import signed_in


@pytest.fixture
def headers(client):
    return signed_in(client)


@pytest.fixture
def conn(client):
    c = db.connect()
    yield c
    c.close()


def nodes_by_id(client, headers):
    return {n["id"]: n for n in client.get("/api/console/network", headers=headers).json()["nodes"]}


def report_state(conn, thing, state):
    conn.execute(
        "INSERT OR REPLACE INTO reported_states (thing_id, state, reported_by, at) VALUES (?, ?, 'test', ?)",
        (thing, state, clock.iso(clock.now())),
    )


def test_the_snapshot_holds_the_demo_network(client, headers):
    first = client.get("/api/console/network", headers=headers)
    snap = first.json()
    assert first.status_code == 200 and set(snap) == {"nodes", "sites", "links", "cases"}
    assert client.get("/api/console/network", headers=headers).content == first.content  # stable order
    nodes = {n["id"]: n for n in snap["nodes"]}
    core = nodes["device:isando-core-1"]
    assert (core["kind"], core["site"], core["parent"], core["depth"]) == ("core", "Isando core data centre", None, 0)
    assert core["device"] == {"class": "core_router", "vendor": "MikroTik", "model": "CCR2216-1G-12XS-2XQ", "label": "Core router"}
    # A customer hangs from its access device and inherits its trouble.
    home = nodes["customer:home-nkosi"]
    assert (home["parent"], home["state"], home["customers"]) == ("device:kyalami-sector-2", "degraded", ["N. Nkosi (home)"])
    assert nodes["device:kyalami-sector-2"]["state"] == "degraded"
    # A customer down at a site whose devices are all up.
    assert nodes["customer:home-fourie"]["state"] == "down"
    assert {n["state"] for n in nodes.values() if n["site"] == "Lonehill cabinet" and n["kind"] != "customer"} == {"up"}
    # Depth counts hops from the core: a tower fed by radio behind a PoP.
    assert [nodes[i]["depth"] for i in ("device:midrand-edge", "device:kyalami-sector-1", "customer:home-nkosi")] == [1, 2, 3]
    assert nodes["device:fourways-switch"]["power"] == {"source": "battery", "battery_minutes": 95}
    assert nodes["customer:home-nkosi"]["power"] is None
    # Links join devices; radio pairs are drawn from the radios' uplinks instead.
    links = {link["id"]: link for link in snap["links"]}
    assert "link:midrand-kyalami" not in links
    assert links["link:kestrel-4471"]["state"] == "down" and links["link:kestrel-4471"]["case"]
    assert (links["link:kestrel-4472"]["from"], links["link:kestrel-4472"]["to"]) == ("device:isando-core-2", "device:pretoria-edge-2")
    acted = {c["title"]: c["acted"] for c in snap["cases"]}
    assert acted["Errors on the Midrand – Waterfall fibre"] is False
    assert acted["Kestrel circuit KST-4471 down between Isando and Pretoria East"] is True
    assert {s["kind"] for s in snap["sites"]} >= {"data_centre", "pop", "tower"}


def test_a_cut_link_downs_only_what_has_no_other_path(client, headers, conn):
    # KST-4471 is cut today; Pretoria East stays reached over KST-4472.
    assert nodes_by_id(client, headers)["device:pretoria-edge"]["state"] == "up"
    report_state(conn, "link:kestrel-4472", "down")
    after = nodes_by_id(client, headers)
    down = {i for i, n in after.items() if n["state"] == "down"}
    assert {"device:pretoria-edge", "device:pretoria-edge-2", "device:cullinan-sector-1", "customer:cullinan-mine-office"} <= down
    assert after["device:midrand-edge"]["state"] == "up" and after["customer:lonehill-dental"]["state"] == "up"
    # A device reported down takes its customers with it, not its neighbours.
    report_state(conn, "link:kestrel-4472", "up")
    report_state(conn, "device:kyalami-sector-1", "down")
    again = nodes_by_id(client, headers)
    assert again["customer:kyalami-vet"]["state"] == "down" and again["customer:home-mokoena"]["state"] == "up"
    assert again["device:pretoria-edge"]["state"] == "up"


def advisories(client, headers):
    return client.get("/api/external/advisories", headers=headers).json()


def test_advisories_expose_sites_and_links_and_who_is_at_risk(client, headers):
    listed = {a["title"]: a for a in advisories(client, headers)}
    assert "Veld fire near Muldersdrift" not in listed  # expired
    fate = next(a for a in listed.values() if a["type"] == "shared_fate")
    assert fate["supplier"] == "Kestrel Fibre" and fate["failed"].startswith("Kestrel KST-4471")
    assert sorted(fate["links"]) == ["Kestrel KST-4472 Isando – Pretoria East", "Pretoria East – Cullinan fibre"]
    assert fate["at_risk"]["customers"] > 0

    flood = listed["Flash flood warning along the N1 between Isando and Pretoria East"]
    assert flood["sites"] == [] and len(flood["links"]) == 2
    # Pretoria East, Cullinan and the Olievenhoutbosch tower fed from Pretoria East lose both ways in;
    # the standby circuit is all that carries them today.
    assert (flood["at_risk"]["customers"], flood["at_risk"]["sla_count"]) == (7, 3)
    assert flood["at_risk"]["redundancy_at_risk"] == ["Kestrel KST-4472 Isando – Pretoria East"]

    power = listed["Load-shedding stage 4 in Pretoria East and Cullinan"]
    battery = {b["site"]: b for b in power["battery"]}
    assert battery["Cullinan tower"] | {"dark_at": None} == {
        "site": "Cullinan tower", "battery_min": 45, "power_off_min": 120, "dark_at": None, "dark_for_min": 75,
        "outage_expected": True,
    }
    assert battery["Cullinan tower"]["dark_at"] > clock.iso(clock.now())
    assert battery["Pretoria East PoP"]["outage_expected"] is False and battery["Pretoria East PoP"]["dark_for_min"] == 0
    assert 110 <= power["starts_in_min"] <= 120
    # Only Cullinan goes dark: its customers, not Pretoria East's.
    assert power["at_risk"]["customers"] == 4

    unrest = listed["Protest march planned through Randburg centre"]
    assert len(unrest["articles"]) == 4 and [a["title"] for a in unrest["articles"]].count(None) == 1
    started = listed["Construction or roadworks: trenching next to our duct on Witkoppen Road"]
    assert started["starts_in_min"] is None and started["sender"] == "human:Thandi Mokoena"


def test_a_report_is_cleaned_kept_and_listed(client, headers):
    r = client.post("/api/external/reports", headers=headers, json={
        "by": "Someone Else", "what": "Flood or storm:\u200b  water over the\u202e road ", "category": "Met",
        "severity": "Severe", "certainty": "Observed", "site_id": "site:lonehill-cabinet", "hours": 2,
    })
    assert r.status_code == 201, r.text
    kept = r.json()
    assert (kept["title"], kept["kind"], kept["source"], kept["sender"]) == (
        "Flood or storm: water over the road", "flood", "people", "human:Thandi Mokoena")
    assert kept["sites"] == ["Lonehill cabinet"]
    assert kept["key"] in {a["key"] for a in advisories(client, headers)}


@pytest.mark.parametrize("change, reason", [
    ({"hours": 0}, "hours"),
    ({"hours": 721}, "hours"),
    ({"hours": "six"}, "hours"),
    ({"site_id": "site:nowhere"}, "sites"),
    ({"severity": "Unknown"}, "severity"),
    ({"what": "Fire: \u200b\u200b "}, "at least 3"),
])
def test_a_report_is_refused_with_its_reason(client, headers, change, reason):
    body = {"what": "Fire: smoke", "severity": "Minor", "site_id": "site:lonehill-cabinet", "hours": 6} | change
    r = client.post("/api/external/reports", headers=headers, json=body)
    assert r.status_code == 422 and reason in r.json()["detail"]


def test_without_a_session_the_report_names_by(client, monkeypatch):
    monkeypatch.setenv("VOSTRELANE_AUTH_REQUIRED", "0")
    body = {"what": "Fire: smoke", "severity": "Minor", "site_id": "site:lonehill-cabinet", "hours": 6}
    assert client.post("/api/external/reports", json=body).status_code == 400
    assert client.post("/api/external/reports", json=body | {"by": " Sipho "}).json()["sender"] == "human:Sipho"


def test_what_waits_for_a_person_is_said_in_words(client, headers):
    waiting = client.get("/api/console/overview", headers=headers).json()["for_people"]
    items = [p["item"] for p in waiting]
    assert "approve the change to pretoria-edge" in items
    assert "answer: Is KST-4472 the backup circuit for Pretoria East?" in items
    # No bare ids: every item starts with what the person is to do.
    assert all(i.split(" ")[0] in {"answer:", "approve"} for i in items)
    assert all(p["title"] and "question:" not in p["title"] for p in waiting)
