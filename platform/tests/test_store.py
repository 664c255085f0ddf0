"""The Store: asking and deciding once, container tools, and the storage's bounds
and figures derived on read."""
from __future__ import annotations

import pytest

from people import signed_in


@pytest.fixture
def admin(client):
    client.headers.update(signed_in(client))
    return client


def test_the_store_holds_every_kind_way_and_licence(admin):
    view = admin.get("/api/store").json()
    items = {i["id"]: i for i in view["items"]}
    assert {i["kind"] for i in items.values()} == {"connector", "tool", "model"}
    assert {i["licence_class"] for i in items.values()} == {"permissive", "copyleft", "unknown"}
    assert items["catalogue:xero"]["refused"] and items["catalogue:xero"]["installed"]
    assert items["container:tesseract"]["waiting"] == 1
    assert view["may"] == {"change_policy": True}
    assert admin.get("/api/start").json()["state"]["chosen"] == ["adapter:routeros", "definition:zabbix"]


def test_a_request_is_decided_once_by_an_administrator(client):
    member = signed_in(client, "member")
    asked = client.post("/api/store/requests", json={"what": "QPDF", "item": "container:qpdf", "why": "join PDFs"},
                        headers=member).json()
    assert asked["status"] == "waiting" and asked["by"] == "Sipho Dlamini"
    decide = f"/api/store/requests/{asked['id']}/decide"
    assert client.post(decide, json={"approve": True}, headers=member).status_code == 403
    assert client.get("/api/store", headers=member).json()["may"] == {"change_policy": False}
    owner = signed_in(client)
    r = client.post(decide, json={"approve": True, "why": "useful"}, headers=owner)
    assert r.json()["status"] == "approved" and r.json()["decided_by"] == "Thandi Mokoena"
    assert client.post(decide, json={"approve": False}, headers=owner).status_code == 409


@pytest.mark.parametrize("mb, status", [(0, 422), (-5, 422), (51201, 422), (1, 200), (51200, 200)])
def test_the_allocation_stays_within_what_the_server_can_give(admin, mb, status):
    r = admin.post("/api/store/storage", json={"mb": mb, "auto_grow": True, "why": "room for logs"})
    assert r.status_code == status
    if status == 200:
        storage = r.json()
        assert storage["allocated_mb"] == mb and storage["auto_grow"] is True
        assert storage["history"][0] == {**storage["history"][0], "from_mb": 10240, "to_mb": mb, "automatic": False}
        assert storage["over"] is (storage["used_mb"] > mb)


def test_an_approved_storage_ask_sets_the_allocation_and_is_decided_once(client):
    member, owner = signed_in(client, "member"), signed_in(client)
    assert client.post("/api/store/storage/requests", json={"mb": 99999, "why": "more"}, headers=member).status_code == 422
    storage = client.post("/api/store/storage/requests", json={"mb": 15000, "why": "two years of logs"},
                          headers=member).json()
    ask = next(r for r in storage["requests"] if r["mb"] == 15000)
    decide = f"/api/store/storage/requests/{ask['id']}/decide"
    after = client.post(decide, json={"approve": True}, headers=owner).json()
    assert after["allocated_mb"] == 15000
    assert after["history"][0] == {**after["history"][0], "to_mb": 15000, "why": "two years of logs",
                                   "by": "Thandi Mokoena"}
    assert [h["automatic"] for h in after["history"]] == [False, False, True]
    assert client.post(decide, json={"approve": True}, headers=owner).status_code == 409


def test_recommended_counts_use_waiting_installs_and_growth(admin):
    storage = admin.get("/api/store").json()["storage"]
    used, growth = storage["used_mb"], storage["measured"]["growth_mb_per_week"]
    assert growth > 0 and storage["over"] is False
    # Tesseract (350 MB) waits and Splynx (0 MB) was approved, both not installed yet.
    assert storage["recommended_mb"] == pytest.approx(used + 350 + growth * 90 / 7, abs=1.5)
    room = admin.post("/api/store/room", json={"item": "container:qpdf"}).json()
    assert room["ok"] is True
    assert admin.post("/api/store/room", json={"item": "catalogue:gmail"}).json()["ok"] is False
    admin.post("/api/store/storage", json={"mb": 2000, "why": "shrink"})
    room = admin.post("/api/store/room", json={"item": "container:qpdf"}).json()
    assert room["ok"] is False and "MB is free" in room["why"]


def test_a_container_tool_is_tried_approved_and_removed(admin):
    drafted = admin.post("/api/store/tools/draft", json={"name": "Typst", "image": "ghcr.io/typst/typst:0.12",
                                                         "wants": "typesets reports"}).json()
    tool = drafted["id"]
    assert tool == "container:typst" and "ghcr.io/typst/typst:0.12" in drafted["text"]
    base = f"/api/store/tools/{tool}/"
    assert admin.post(base + "decide", json={"approve": True, "why": "tried and approved from the Store"}).status_code == 409
    assert admin.post(base + "try", json={"version": "0.12"}).json()["ok"] is True
    approved = admin.post(base + "decide", json={"approve": True, "why": "tried and approved from the Store"}).json()
    assert approved["installed"] and approved["enabled"]
    removed = admin.post(base + "remove", json={"why": "removed from the Store"}).json()
    assert not removed["installed"] and not removed["enabled"]
    assert admin.post("/api/store/tools/draft", json={"name": "Bad", "image": "a b; rm"}).status_code == 422
    assert admin.post("/api/store/tools/adapter:mcp/try", json={}).status_code == 404


@pytest.mark.parametrize(
    "homepage, status",
    [("https://169.254.169.254/", 422), ("ftp://snipeit.example/", 422), ("", 200)],
)
def test_research_reads_only_public_pages(admin, homepage, status):
    r = admin.post("/api/store/research", json={"name": "Snipe-IT", "homepage": homepage, "wants": "assets"})
    assert r.status_code == status, r.text
