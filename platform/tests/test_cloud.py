"""The cloud space: requests planned from templates and classed by the module, form and
name refusals, accounts sealed, and the overview derived from what the setups' changes say."""
from __future__ import annotations

import json

import pytest

from app import db, platform_key
from people import signed_in


@pytest.fixture
def admin(client):
    client.headers.update(signed_in(client))
    return client


def _setups(client) -> dict:
    return {s["workspace"]: s for s in client.get("/api/cloud/overview").json()["setups"]}


def _change(client, change_id) -> dict:
    return client.get(f"/api/inlay/changes/{change_id}").json()


def test_the_demo_cloud_stands_as_laid(admin):
    view = admin.get("/api/cloud/overview").json()
    assert {s["workspace"]: s["state"] for s in view["setups"]} == {
        "shop-backup": "drifted", "office-network": "waiting", "joburg-link": "live"}
    assert view["counts"] == {"setups": 3, "live": 1, "waiting": 1, "drifted": 1, "resources": 24, "unmanaged": 14,
                              "accounts": 2}
    assert [d["workspace"] for d in view["drift"]] == ["shop-backup"]
    assert {t["provider"] for t in view["templates"]} == {"aws", "azurerm", None}
    assert {f["type"] for t in view["templates"] for f in t["fields"]} == {"choice", "number", "text"}
    assert view["inventories"] == [{"source_id": "inventory:shop-aws", "name": "shop-aws", "records": 15,
                                    "last_at": view["inventories"][0]["last_at"]}]
    assert all("sealed" not in a for a in view["accounts"])
    waiting = _setups(admin)["office-network"]["last"]
    assert _change(admin, waiting["change_id"])["status"] == "proposed"


def _put_back(client) -> dict:
    setup = _setups(client)["shop-backup"]
    return client.post("/api/cloud/requests", json={
        "said": "Put shop-backup back as the platform made it (undo the change made by hand)",
        "workspace": "shop-backup", "template": setup["template"], "form": setup["form"], "account": setup["account"],
        "undo_drift": True})


def test_putting_a_drifted_setup_back_plans_updates_and_the_setup_waits(admin):
    answer = _put_back(admin)
    assert answer.status_code == 200, answer.text
    change = _change(admin, answer.json()["change_id"])
    assert change["domain"] == "cloud" and change["target"] == {"kind": "cloud"}
    assert change["risk"] == {"class": "low", "reasons": ["5 resource(s) created or changed in place, undone by the previous form"]}
    assert change["reversibility"] == "R1"
    assert [c["actions"] for s in change["steps"] for c in s["changes"]] == [["update"]] * 5
    assert _setups(admin)["shop-backup"]["state"] == "waiting"
    assert _put_back(admin).status_code == 409  # it waits for that change already


def _new(client, workspace="shop-net", template="aws-private-network", account="shop-aws", **form):
    body = {"region": "af-south-1", "cidr": "10.61.0.0/16", "zones": 2, **form}
    return client.post("/api/cloud/requests", json={"said": "", "workspace": workspace, "template": template,
                                                   "form": body, "account": account})


def test_classes_come_from_the_module_for_new_changed_and_replaced_setups(admin):
    made = _new(admin)
    assert made.status_code == 200, made.text
    change = _change(admin, made.json()["change_id"])
    assert change["risk"]["class"] == "medium" and change["reversibility"] == "R2"  # six resources made
    assert change["request"]["said"] == "A private network: shop-net"
    with db.connect() as conn:  # as if approved and applied
        conn.execute("UPDATE changes SET status = 'committed' WHERE id = ?", (made.json()["change_id"],))
        conn.execute("UPDATE cloud_setups SET form = ?, live_since = '2026-01-01T00:00:00Z' WHERE workspace = 'shop-net'",
                     (json.dumps({"region": "af-south-1", "cidr": "10.61.0.0/16", "zones": 2}),))
    changed = _change(admin, _new(admin, zones=3).json()["change_id"])
    assert changed["risk"]["class"] == "medium"
    with db.connect() as conn:
        conn.execute("UPDATE changes SET status = 'committed' WHERE id = ?", (changed["change_id"],))
    replaced = _change(admin, _new(admin, cidr="10.62.0.0/16").json()["change_id"])
    assert replaced["risk"]["class"] == "critical" and replaced["reversibility"] == "R3"
    assert replaced["risk"]["reasons"][0].startswith("destroys or replaces aws_vpc.shop_net_net, aws_subnet.shop_net_a")
    assert replaced["steps"][-1]["pivot"] is True


@pytest.mark.parametrize("workspace, template, account, form, words", [
    ("s", "aws-private-network", "shop-aws", {}, "lower-case letter followed by 1 to 40"),
    ("a" * 42, "aws-private-network", "shop-aws", {}, "lower-case letter followed by 1 to 40"),
    ("1net", "aws-private-network", "shop-aws", {}, "lower-case letter"),
    ("Shop-net", "aws-private-network", "shop-aws", {}, "lower-case letter"),
    ("shop-net", "no-such", "shop-aws", {}, "No such template."),
    ("shop-net", "aws-private-network", "shop-aws", {"colour": "red"}, "no setting colour"),
    ("shop-net", "aws-private-network", "shop-aws", {"region": "us-east-1"}, "Region: choose one of"),
    ("shop-net", "aws-private-network", "shop-aws", {"zones": 9}, "a number from 1 to 3"),
    ("shop-net", "aws-private-network", "shop-aws", {"zones": "2"}, "a number is needed"),
    ("shop-net", "aws-private-network", "shop-aws", {"cidr": "10.0.0.0/8\"; rm"}, "letters, digits"),
    ("shop-net", "aws-private-network", "shop-aws", {"cidr": ""}, "this setting is needed"),
    ("shop-net", "aws-private-network", "isp-azure", {}, "is not an account of AWS"),
    ("shop-net", "aws-private-network", None, {}, "Choose the cloud account"),
    ("shop-page", "status-page", "shop-aws", {}, "needs no cloud account"),
])
def test_requests_the_platform_will_not_plan(admin, workspace, template, account, form, words):
    if template == "status-page":
        answer = admin.post("/api/cloud/requests", json={"workspace": workspace, "template": template, "account": account,
                                                         "form": {"hostname": "status.isp.example", "theme": "dark"}})
    else:
        answer = _new(admin, workspace, template, account, **form)
    assert answer.status_code == 400
    assert words in answer.json()["detail"]


def test_a_number_that_is_not_finite_is_refused(admin):
    body = json.dumps({"workspace": "shop-net", "template": "aws-private-network", "account": "shop-aws",
                       "form": {"region": "af-south-1", "cidr": "10.61.0.0/16", "zones": float("inf")}})
    answer = admin.post("/api/cloud/requests", content=body.replace("Infinity", "1e999"),
                        headers={"Content-Type": "application/json"})
    assert answer.status_code in (400, 422)


def test_a_setup_without_a_cloud_needs_no_account(admin):
    answer = admin.post("/api/cloud/requests", json={"workspace": "status", "template": "status-page", "account": "",
                                                     "form": {"hostname": "status.isp.example", "theme": "dark"}})
    assert answer.status_code == 200, answer.text
    assert _change(admin, answer.json()["change_id"])["risk"]["class"] == "low"


def test_an_account_is_sealed_and_only_its_variable_names_come_back(admin, data_dir):
    body = {"name": "branch-aws", "provider": "aws", "why": "The branch's own account", "discover": True,
            "regions": [" af-south-1 ", ""],
            "variables": {"AWS_ACCESS_KEY_ID": "AKIAEXAMPLE", "AWS_SECRET_ACCESS_KEY": "s3cret/value"}}
    kept = admin.post("/api/cloud/accounts", json=body)
    assert kept.json() == {"name": "branch-aws", "provider": "aws", "discover": True,
                           "variables": ["AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY"]}
    assert "s3cret" not in admin.get("/api/cloud/overview").text
    with db.connect() as conn:
        row = conn.execute("SELECT sealed, regions FROM cloud_accounts WHERE name = 'branch-aws'").fetchone()
    assert b"s3cret" not in row["sealed"] and json.loads(row["regions"]) == ["af-south-1"]
    opened = json.loads(platform_key.open_sealed(data_dir, row["sealed"], b"cloud-account:branch-aws"))
    assert opened["AWS_SECRET_ACCESS_KEY"] == "s3cret/value"
    assert admin.post("/api/cloud/accounts", json=body).status_code == 409
    for bad in ({"name": "Branch"}, {"provider": "google"}, {"why": "no"}, {"variables": {"AWS_ACCESS_KEY_ID": "x"}},
                {"regions": ["mars"]}):
        assert admin.post("/api/cloud/accounts", json={**body, "name": "other-aws", **bad}).status_code == 400, bad


def test_only_an_administrator_keeps_an_account(client):
    member = signed_in(client, "member")
    answer = client.post("/api/cloud/accounts", headers=member, json={
        "name": "x-aws", "provider": "aws", "why": "because", "variables": {}})
    assert answer.status_code == 403


def test_an_approved_put_back_leaves_the_setup_live_as_made(admin):
    from app import change_runner

    change_id = _put_back(admin).json()["change_id"]
    change = _change(admin, change_id)
    assert admin.post(f"/api/inlay/changes/{change_id}/approve", json={"plan_hash": change["plan_hash"]}).status_code == 200
    with db.connect() as conn:
        for _ in range(3):
            change_runner.tick(conn)
    assert _change(admin, change_id)["status"] == "committed"
    setup = _setups(admin)["shop-backup"]
    assert setup["state"] == "live" and setup["drift"] is None


def test_resources_and_findings_are_things_with_their_own_pages(admin):
    listed = admin.get("/api/things", params={"kind": "cloud_resource", "size": 200}).json()
    assert listed["total"] == 24
    unmanaged = admin.get("/api/things", params={"kind": "cloud_resource", "q": "billing-old"}).json()["rows"][0]
    assert unmanaged["cells"]["status"]["value"] == "unmanaged" and unmanaged["tone"] == "minor"
    assert admin.get(f"/api/things/{unmanaged['id']}").status_code == 200
    assert admin.get("/api/things", params={"kind": "finding", "size": 200}).json()["total"] == 8
