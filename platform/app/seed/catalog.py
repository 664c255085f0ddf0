"""The demo catalogue: the kinds of thing it declares, and saved views over them."""
from __future__ import annotations

import json
import sqlite3

from app.seeding import insert, once

# (kind, plural, pack, says, declared); "ticket" is declared but nothing of it is known yet.
KINDS = [
    ("customer", "Customers", "network", "People and businesses the network serves.", 1),
    ("device", "Devices", "network", "Routers, radios, switches and power behind them.", 1),
    ("site", "Sites", "network", "The data centre, points of presence, towers and cabinets.", 1),
    ("link", "Links", "network", "Fibre, radio links and supplier circuits between sites.", 1),
    ("supplier", "Suppliers", "network", "Who carries, powers and houses part of the network.", 1),
    ("ticket", "Tickets", None, "Supplier and customer tickets.", 1),
]
# Laid apart, so a world seeded before they were known gains them.
LATER_KINDS = [
    ("cloud_resource", "Cloud resources", "cloud", "Everything found in the cloud accounts, managed here or not.", 1),
    ("finding", "Security findings", "security", "What the security tools reported.", 1),
]

# (id, owner, kind, name, filter, sort, layout, group)
VIEWS = [
    ("sla-customers", "", "customer", "Customers with a service level",
     [{"attr": "sla_tier", "op": "set", "value": ""}], {"attr": "name", "dir": "asc"}, "table", None),
    ("supplier-circuits", "", "link", "Supplier circuits",
     [{"attr": "kind", "op": "=", "value": "supplier_circuit"}], None, "table", None),
    ("kyalami-customers", "Thandi Mokoena", "customer", "Kyalami customers",
     [{"attr": "site", "op": "=", "value": "Kyalami tower"}], None, "table", None),
    ("devices-by-site", "Thandi Mokoena", "device", "Devices by site", [], None, "board", "site"),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "catalog_kinds", (dict(kind=k, plural=p, pack=pk, says=s, declared=d) for k, p, pk, s, d in KINDS))
    insert(conn, "views", (
        dict(id=i, owner=o, kind=k, name=n, filter=json.dumps(f), sort=json.dumps(s) if s else None, layout=l, grp=g)
        for i, o, k, n, f, s, l, g in VIEWS
    ))


def _lay_later(conn: sqlite3.Connection) -> None:
    insert(conn, "catalog_kinds", (dict(kind=k, plural=p, pack=pk, says=s, declared=d) for k, p, pk, s, d in LATER_KINDS))


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "catalog", _lay)
    once(conn, "catalog_cloud_security", _lay_later)
