"""The network as the Dedurar believes it now: the snapshot the 3D map and the wall read.

Derived on read from the inventory, what the tools report and the open cases. Who
is down comes from the shared `Graph` (app.network_graph): a node is down when the
tools report it down or the search from the core, with the reported-down devices
and links taken out, no longer reaches it. The order of every list follows the
tables' ids, so an unchanged network answers the same JSON."""
from __future__ import annotations

import sqlite3
from collections import defaultdict
from typing import Any

from app import network_graph
from app.network_graph import AT_SITE, Network

OPEN_INCIDENT = "status != 'resolved' AND opened_by != 'work'"


def reported(conn: sqlite3.Connection) -> dict[str, str]:
    """Thing id -> the state the tools last reported, for those not reported up."""
    return {r["thing_id"]: r["state"] for r in conn.execute("SELECT thing_id, state FROM reported_states WHERE state != 'up'")}


def down_scenario(network: Network, states: dict[str, str]) -> dict[str, list[str]]:
    """Today's state as a scenario of the graph: reported-down links removed, other reported-down things down."""
    removed = sorted(t for t, s in states.items() if s == "down" and t in network.relations)
    down = sorted(t for t, s in states.items() if s == "down" and t in network.kinds)
    return {"removed": removed, "down": down}


def depth(network: Network, node: str) -> int | None:
    """Hops from the core on the intact network: links and service drops, not the step onto a site."""
    path = network.path(node)
    if path is None:
        return None
    return sum(1 for _, edge in path if edge is not None and network.relations.get(edge) != AT_SITE)


def _open_cases(conn: sqlite3.Connection) -> list[sqlite3.Row]:
    return conn.execute(
        f"SELECT id, title, phase, about_id FROM cases WHERE {OPEN_INCIDENT} ORDER BY opened_at DESC, id"
    ).fetchall()


def snapshot(conn: sqlite3.Connection) -> dict[str, Any]:
    network = network_graph.current(conn)
    states = reported(conn)
    reached = set(network.graph.reachable(**down_scenario(network, states)))

    def state_of(thing: str, below: str | None = None) -> str:
        if states.get(thing) == "down" or thing not in reached:
            return "down"
        if states.get(thing) == "degraded" or below == "degraded":
            return "degraded"
        return "up"

    sites = conn.execute("SELECT id, name, kind, power_source FROM sites ORDER BY id").fetchall()
    site_name = {s["id"]: s["name"] for s in sites}
    devices = conn.execute(
        "SELECT id, name, kind, site_id, model, vendor, label, uplink_id, battery_minutes FROM devices ORDER BY id"
    ).fetchall()
    customers = conn.execute("SELECT id, name, site_id, device_id FROM customers ORDER BY id").fetchall()

    cases = _open_cases(conn)
    case_about: dict[str, str] = {}
    for c in reversed(cases):  # the newest case about a thing names it
        if c["about_id"]:
            case_about[c["about_id"]] = c["id"]
    case_of_customer: dict[str, str] = {}
    for r in conn.execute(
        f"SELECT cc.customer_id, c.id FROM case_customers cc JOIN cases c ON c.id = cc.case_id "
        f"WHERE c.{OPEN_INCIDENT} ORDER BY c.opened_at, c.id"
    ):
        case_of_customer[r["customer_id"]] = r["id"]

    battery: dict[str, int] = defaultdict(int)
    for d in devices:
        if d["kind"] == "ups" and d["battery_minutes"] is not None:
            battery[d["site_id"]] += d["battery_minutes"]
    power_source = {s["id"]: s["power_source"] for s in sites}

    def power(site_id: str) -> dict | None:
        if power_source[site_id] is None and site_id not in battery:
            return None
        return {"source": power_source[site_id], "battery_minutes": battery.get(site_id)}

    served: dict[str, list[str]] = defaultdict(list)
    for cu in customers:
        if cu["device_id"]:
            served[cu["device_id"]].append(cu["name"])

    nodes: list[dict[str, Any]] = []
    device_state: dict[str, str] = {}
    for d in devices:
        device_state[d["id"]] = state_of(d["id"])
        nodes.append({
            "id": d["id"],
            "kind": "core" if d["kind"] == "core_router" else d["kind"],
            "name": d["name"],
            "site": site_name[d["site_id"]],
            "parent": d["uplink_id"],
            "state": device_state[d["id"]],
            "case": case_about.get(d["id"]) or case_about.get(d["site_id"]),
            "device": {"class": d["kind"], "vendor": d["vendor"], "model": d["model"], "label": d["label"]},
            "customers": served.get(d["id"], []),
            "depth": depth(network, d["id"]),
            "power": power(d["site_id"]),
        })
    for cu in customers:
        nodes.append({
            "id": cu["id"],
            "kind": "customer",
            "name": cu["name"],
            "site": site_name[cu["site_id"]],
            "parent": cu["device_id"],
            "state": state_of(cu["id"], device_state.get(cu["device_id"] or "")),
            "case": case_about.get(cu["id"]) or case_of_customer.get(cu["id"]),
            "device": None,
            "customers": [cu["name"]],
            "depth": depth(network, cu["id"]),
            "power": None,
        })

    links = [
        {
            "id": r["id"], "from": r["a_device"], "to": r["b_device"], "name": r["name"], "supplier": r["supplier"],
            "state": states.get(r["id"], "up"), "case": case_about.get(r["id"]),
        }
        for r in conn.execute(
            "SELECT l.id, l.name, l.a_device, l.b_device, s.name AS supplier FROM links l "
            "LEFT JOIN suppliers s ON s.id = l.supplier_id "
            "WHERE l.kind != 'radio' AND l.a_device IS NOT NULL AND l.b_device IS NOT NULL ORDER BY l.id"
        )
    ]

    on_network = {n["case"] for n in nodes} | {link["case"] for link in links}
    return {
        "nodes": nodes,
        "sites": [{"id": s["id"], "name": s["name"], "kind": s["kind"]} for s in sites],
        "links": links,
        "cases": [
            {"id": c["id"], "title": c["title"], "acted": c["phase"] != "tracked"}
            for c in cases if c["id"] in on_network
        ],
    }
