"""The demo world's network as one native `Graph`: sites, devices, links and customers,
rooted at the core data centre. It is rebuilt only when the inventory's version moves."""
from __future__ import annotations

import sqlite3
import threading
from dataclasses import dataclass

import vostrelane_native as native

ROOT = "site:isando-dc"

# Relation names of the edges that are not links between sites.
AT_SITE = "at_site"
SERVES = "serves"


@dataclass(frozen=True)
class Network:
    graph: native.Graph
    kinds: dict[str, str]       # node id -> kind (site, device, customer)
    names: dict[str, str]       # node id -> display name
    relations: dict[str, str]   # edge id -> relation name
    customers: dict[str, dict]  # customer id -> {plan, sla_tier}

    def path(self, target: str, **scenario) -> list[tuple[str, str | None]] | None:
        return self.graph.path(target, **_known(self, scenario))

    def impact(self, **scenario) -> native._Impact:
        return self.graph.impact(**_known(self, scenario))


def _known(network: Network, scenario: dict) -> dict:
    """A scenario with names the graph does not hold left out, so a stale plan does not fail a read."""
    out = {}
    for key, names in scenario.items():
        if not names:
            continue
        pool = network.relations if key.endswith("removed") else network.kinds
        out[key] = [n for n in names if n in pool]
    return out


_lock = threading.Lock()
_cached: tuple[int, Network] | None = None


def _version(conn: sqlite3.Connection) -> int:
    return conn.execute("SELECT version FROM world_version WHERE id = 1").fetchone()[0]


def current(conn: sqlite3.Connection) -> Network:
    """The graph of the world as it stands; built again only after the inventory changed."""
    global _cached
    version = _version(conn)
    with _lock:
        if _cached is not None and _cached[0] == version:
            return _cached[1]
    network = build(conn)
    with _lock:
        _cached = (version, network)
    return network


def build(conn: sqlite3.Connection) -> Network:
    kinds: dict[str, str] = {}
    names: dict[str, str] = {}
    relations: dict[str, str] = {}
    customers: dict[str, dict] = {}
    edges: list[tuple[str, str, str, float, float]] = []
    for r in conn.execute("SELECT id, name FROM sites ORDER BY id"):
        kinds[r["id"]], names[r["id"]] = "site", r["name"]
    for r in conn.execute("SELECT id, name, site_id FROM devices ORDER BY id"):
        kinds[r["id"]], names[r["id"]] = "device", r["name"]
        edge = f"{AT_SITE}:{r['id']}"
        relations[edge] = AT_SITE
        edges.append((edge, r["site_id"], r["id"], 10000.0, 0.0))
    for r in conn.execute("SELECT id, kind, a_site, b_site, capacity_mbps FROM links ORDER BY id"):
        relations[r["id"]] = r["kind"]
        # Radio hops cost more, so a path prefers fibre where both exist.
        edges.append((r["id"], r["a_site"], r["b_site"], float(r["capacity_mbps"]), 2.0 if r["kind"] == "radio" else 1.0))
    for r in conn.execute("SELECT id, name, site_id, device_id, plan, sla_tier FROM customers ORDER BY id"):
        kinds[r["id"]], names[r["id"]] = "customer", r["name"]
        customers[r["id"]] = {"plan": r["plan"], "sla_tier": r["sla_tier"]}
        edge = f"{SERVES}:{r['id']}"
        relations[edge] = SERVES
        edges.append((edge, r["device_id"] or r["site_id"], r["id"], 1000.0, 0.0))
    graph = native.Graph(list(kinds), edges, [ROOT] if ROOT in kinds else [])
    return Network(graph, kinds, names, relations, customers)
