"""What a router change reaches on the network graph: what it brings back, who is
behind it if it goes wrong, the way the platform manages the router, and every
entity it would cut off with the path it depends on."""
from __future__ import annotations

from collections import Counter

from app.network_graph import Network

REACH_LIMIT = 200


def _scenario(scenario: dict, prefix: str = "") -> dict:
    return {prefix + k: scenario.get(k) or None for k in ("removed", "blocked", "down")}


def risk_scenario(scenario: dict, subject: str | None) -> dict:
    """What it cuts off: its own cuts when it makes any, else the subject lost as the worst case."""
    if scenario.get("removed") or scenario.get("down") or scenario.get("blocked") or not subject:
        return scenario
    return {**scenario, "down": [subject]}


def _customers(network: Network, nodes: list[str]) -> list[str]:
    return [n for n in nodes if network.kinds.get(n) == "customer"]


def manageable(network: Network, scenario: dict, subject: str | None) -> bool:
    """Whether the platform still reaches the router over its management path with the change made."""
    return subject is not None and network.path(subject, **_scenario(scenario)) is not None


def preview(network: Network, scenario: dict, subject: str | None, conflicts: list[str]) -> dict:
    base = _scenario(scenario.get("base") or {}, "base_")
    restored = network.impact(**_scenario(scenario), **base)["restored"]
    cut = network.impact(**_scenario(risk_scenario(scenario, subject)))["cut_off"]
    behind = _customers(network, cut)
    classes = sorted({network.customers[c]["plan"].split(" ")[0].lower() for c in behind})
    hops = network.path(subject) if subject else None
    return {
        "restores": {
            "devices": sum(network.kinds.get(n) == "device" for n in restored),
            "customers": len(_customers(network, restored)),
        },
        "blast_radius": {"customers": len(behind), "service_classes": classes},
        "management_path": [network.names.get(node, node) for node, _ in hops or []],
        "management_path_ok": manageable(network, scenario, subject),
        "conflicts": conflicts,
    }


def reached(network: Network, scenario: dict, subject: str | None) -> tuple[list[dict], bool]:
    """Every entity the change would cut off, reached along its path from the subject."""
    cut = network.impact(**_scenario(risk_scenario(scenario, subject)))["cut_off"]
    out: list[dict] = []
    for node in cut:
        if node == subject:
            continue
        path = network.path(node) or []
        ids = [n for n, _ in path]
        anchor = ids.index(subject) if subject in ids else next((i - 1 for i, n in enumerate(ids) if n in cut), 0)
        position = ids.index(node)
        out.append({
            "entity_id": node,
            "kind": network.kinds[node],
            "via": [network.relations.get(e or "", "") for _, e in path[anchor + 1 : position + 1]],
            "hops": position - max(anchor, 0),
            "from_id": ids[position - 1] if position > 0 else None,
            "sources": [],
            "confidence": 1.0,
            "declared": True,
            "contested": False,
        })
    return out[:REACH_LIMIT], len(out) > REACH_LIMIT


def blast(network: Network, scenario: dict, subject: str | None, notes: dict) -> dict:
    items, truncated = reached(network, scenario, subject)
    by_kind = Counter(r["kind"] for r in items)
    customers = by_kind.get("customer", 0)
    says = (
        f"Cuts off {len(items)} {'thing' if len(items) == 1 else 'things'} if it goes wrong, "
        f"{customers} of them {'customer' if customers == 1 else 'customers'}."
        if items else "Nothing else depends on what it touches."
    )
    return {
        "says": notes.get("says") or says,
        "by_kind": dict(sorted(by_kind.items(), key=lambda kv: (-kv[1], kv[0]))),
        "tools": notes.get("tools", []),
        "unknown": notes.get("unknown", []),
        "subjects": [subject] if subject else [],
        "reached": items,
        "truncated": truncated,
    }
