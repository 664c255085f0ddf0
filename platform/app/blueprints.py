"""Blueprints: what a kind of organisation is made of, the Store items it connects and the
skills it uses. A workspace's blueprint is the first one its start chose an item of."""
from __future__ import annotations

import sqlite3
from dataclasses import dataclass


@dataclass(frozen=True)
class Blueprint:
    number: int
    name: str
    organs: tuple[tuple[str, str], ...]  # (Store item id, what it gives)
    skills: tuple[str, ...]


BLUEPRINTS = (
    Blueprint(
        1, "Wireless and fibre ISP",
        (("adapter:routeros", "Your MikroTik routers"), ("adapter:snmp", "Switches and radios by SNMP"),
         ("definition:zabbix", "Your monitoring"), ("adapter:splynx", "Customers, services and tickets in Splynx"),
         ("adapter:mailbox", "A mailbox for suppliers")),
        ("fault-triage", "supplier-escalation", "billing-credit-notes", "router-hardening"),
    ),
)


def fitting(conn: sqlite3.Connection) -> Blueprint | None:
    chosen = {r["item"] for r in conn.execute("SELECT item FROM start_choices")}
    return next((b for b in BLUEPRINTS if chosen & {store for store, _ in b.organs}), None)


def describe(blueprint: Blueprint | None) -> dict | None:
    if blueprint is None:
        return None
    return {"number": blueprint.number, "name": blueprint.name, "skills": list(blueprint.skills),
            "organs": [{"store": store, "says": says} for store, says in blueprint.organs]}
