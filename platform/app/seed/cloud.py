"""The demo's cloud: four templates, two accounts (one read by discovery), three setups
(one changed by hand, one waiting for its change, one live) and what the accounts hold."""
from __future__ import annotations

import json
import sqlite3

from app import change_drafts, clock, cloud_plans
from app.seed import inlay
from app.seeding import insert, once

REGIONS = ["af-south-1", "eu-west-1"]


def _field(name, label, type_="text", values=None, optional=False, min_=None, max_=None, help_=""):
    return {"name": name, "label": label, "type": type_, "values": values or [], "optional": optional,
            "min": min_, "max": max_, "help": help_}


def _res(type_, name, replaced_by=()):
    return {"type": type_, "name": name, "replaced_by": list(replaced_by)}


TEMPLATES = [
    ("aws-backup-store", "A backup store", "An encrypted store for backups, with old copies removed after a while.", "aws",
     [_field("region", "Region", "choice", REGIONS, help_="Where the copies are kept."),
      _field("keep_days", "Keep copies for (days)", "number", min_=1, max_=3650),
      _field("versioning", "Keep earlier versions", "choice", ["true", "false"]),
      _field("prefix", "Folder for the copies", optional=True, help_="For example routers/")],
     [_res("aws_s3_bucket", "store", ["region"]), _res("aws_s3_bucket_versioning", "store"),
      _res("aws_s3_bucket_lifecycle_configuration", "store"), _res("aws_s3_bucket_public_access_block", "store"),
      _res("aws_s3_bucket_server_side_encryption_configuration", "store")]),
    ("aws-private-network", "A private network", "A network of your own in AWS with two subnets and a way out.", "aws",
     [_field("region", "Region", "choice", REGIONS),
      _field("cidr", "Address range", help_="For example 10.60.0.0/16"),
      _field("zones", "Zones to spread over", "number", min_=1, max_=3)],
     [_res("aws_vpc", "net", ["cidr", "region"]), _res("aws_subnet", "a", ["cidr"]), _res("aws_subnet", "b", ["cidr"]),
      _res("aws_internet_gateway", "out"), _res("aws_route_table", "main"), _res("aws_security_group", "default")]),
    ("azure-site-link", "A site connected to the cloud", "A tunnel from one of your sites into an Azure network.", "azurerm",
     [_field("location", "Location", "choice", ["southafricanorth", "westeurope"]),
      _field("bandwidth_mbps", "Bandwidth (Mbit/s)", "number", min_=10, max_=1000),
      _field("peer_address", "Your site's public address", help_="The router's address on the internet.")],
     [_res("azurerm_resource_group", "link", ["location"]), _res("azurerm_virtual_network", "link"),
      _res("azurerm_virtual_network_gateway", "gateway"), _res("azurerm_local_network_gateway", "site"),
      _res("azurerm_virtual_network_gateway_connection", "tunnel")]),
    ("status-page", "A status page for customers", "A page that tells customers what is down, kept on this server.", None,
     [_field("hostname", "Its address", help_="For example status.isp.example"),
      _field("theme", "Look", "choice", ["light", "dark"])],
     [_res("terraform_data", "status_page")]),
]

ACCOUNTS = [("shop-aws", "aws", ["AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY"], 1, ["af-south-1"]),
            ("isp-azure", "azure", ["ARM_TENANT_ID", "ARM_SUBSCRIPTION_ID", "ARM_CLIENT_ID", "ARM_CLIENT_SECRET"], 0, [])]

# (workspace, template, account, form, live for days, drift words)
SETUPS = [
    ("shop-backup", "aws-backup-store", "shop-aws",
     {"region": "af-south-1", "keep_days": 90, "versioning": "true", "prefix": "routers/"}, 40,
     "Versioning was switched off on aws_s3_bucket_versioning.shop_backup_store in the AWS console."),
    ("joburg-link", "azure-site-link", "isp-azure",
     {"location": "southafricanorth", "bandwidth_mbps": 200, "peer_address": "196.21.40.2"}, 12, None),
]
WAITING = ("office-network", "aws-private-network", "shop-aws", {"region": "af-south-1", "cidr": "10.60.0.0/16", "zones": 2})

# Found by discovery and managed by nothing here: (type, name, account)
UNMANAGED = [
    ("aws_instance", "billing-app-1", "shop-aws"), ("aws_instance", "billing-app-2", "shop-aws"),
    ("aws_instance", "jump-host", "shop-aws"), ("aws_db_instance", "billing", "shop-aws"),
    ("aws_eip", "billing-old", "shop-aws"), ("aws_eip", "jump-host", "shop-aws"),
    ("aws_s3_bucket", "old-logs", "shop-aws"), ("aws_s3_bucket", "website", "shop-aws"),
    ("aws_iam_user", "backup-writer", "shop-aws"), ("aws_security_group", "billing", "shop-aws"),
    ("Microsoft.Storage/storageAccounts", "ispbackups", "isp-azure"),
    ("Microsoft.Compute/virtualMachines", "radius-1", "isp-azure"),
    ("Microsoft.Network/publicIPAddresses", "radius-1-ip", "isp-azure"),
    ("google_storage_bucket", "isp-archive", None),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "cloud_templates", (
        dict(id=i, label=l, about=a, provider=p, fields=json.dumps(f), resources=json.dumps(r))
        for i, l, a, p, f, r in TEMPLATES))
    # The demo's accounts hold no real credentials: nothing was sealed for them.
    insert(conn, "cloud_accounts", (
        dict(name=n, provider=p, variables=json.dumps(v), sealed=b"", discover=d, regions=json.dumps(r),
             kept_by="Thandi Mokoena", why="The shop's and the ISP's own accounts", kept_at=clock.ago(days=60))
        for n, p, v, d, r in ACCOUNTS))
    resources = {t[0]: t[5] for t in TEMPLATES}
    for ws, template, account, form, days, drift in SETUPS:
        insert(conn, "cloud_setups", [dict(workspace=ws, template=template, account=account, form=json.dumps(form),
                                           live_since=clock.ago(days=days), drift_says=drift,
                                           drift_at=clock.ago(hours=5) if drift else None)])
        insert(conn, "cloud_resources", (
            dict(id=f"cloud:{cloud_plans.address(r, ws)}", type=r["type"], name=cloud_plans.address(r, ws).split(".", 1)[1],
                 account=account, setup=ws, region=form.get("region") or form.get("location"), seen_at=clock.ago(hours=1))
            for r in resources[template]))
    for n, (type_, name, account) in enumerate(UNMANAGED):
        insert(conn, "cloud_resources", [dict(id=f"cloud:{type_}.{name}", type=type_, name=name, account=account,
                                              setup=None, region=None, seen_at=clock.ago(hours=1, minutes=n))])
    _waiting(conn, {t[0]: t for t in TEMPLATES})


def _waiting(conn: sqlite3.Connection, templates: dict) -> None:
    ws, template, account, form = WAITING
    label, provider, resources = templates[template][1], templates[template][3], templates[template][5]
    changes = cloud_plans.resource_changes(resources, ws, None, form)
    risk, reversibility, reasons = cloud_plans.classed(changes)
    insert(conn, "cloud_setups", [dict(workspace=ws, template=template, account=account)])
    change_id = change_drafts.plan(conn, change_drafts.Draft(
        domain="cloud", says=[f"Set up {label} as {ws}"], steps=cloud_plans.steps(changes, label, ws), risk=risk,
        reasons=reasons, reversibility=reversibility, target_kind="cloud", requested_by="Sipho Ndaba",
        requested_said="The office needs its own network in AWS",
        details={"target_name": ws, "reach": {"says": f"The resources of {ws}.", "by_kind": {"resource": len(changes)},
                                              "tools": [cloud_plans.PROVIDER_NAMES[provider]]}}))
    insert(conn, "cloud_changes", [dict(change_id=change_id, workspace=ws, template=template, form=json.dumps(form))])


def seed(conn: sqlite3.Connection) -> None:
    inlay.seed(conn)  # the change engine's tables and the demo's other changes come first
    once(conn, "cloud", _lay)
