"""The graph of what the knowledge layer links around one thing: relations to a few hops,
at most a number of things, the rest counted. Hops are the lengths of the paths a native
`Graph` rooted at the starting thing finds; only coordinates a tool gave, and that are a
real latitude and longitude, are placed on a map."""
from __future__ import annotations

import sqlite3
from collections import Counter
from dataclasses import dataclass

import vostrelane_native as native

from app.knowledge.first_sight import known_to
from app.knowledge.kinds import KINDS, rows

# Which way a change travels along a relation, by what the relation says.
IMPACT = {"is served at": "dependents", "connects through": "dependents", "stands at": "dependents",
          "is fed from": "dependents", "starts at": "both", "ends at": "both", "is carried by": "dependencies"}


@dataclass(frozen=True)
class Relation:
    id: str
    source: str
    target: str
    says: str
    contested: bool
    sources: tuple[str, ...]


def relations(conn: sqlite3.Connection) -> tuple[list[Relation], dict[str, dict]]:
    """Every relation the kinds' link columns give, and every thing with its kind, name and coordinates."""
    found, things = [], {}
    for kind in KINDS.values():
        lat_col, lon_col = kind.column("lat"), kind.column("lon")
        for row in rows(conn, kind)[0]:
            things[row.id] = {"id": row.id, "kind": kind.kind, "name": row.name, "disputed": row.disputed,
                              "geo": _placed(row.values.get("lat"), row.values.get("lon"))
                              if lat_col and lon_col and lat_col.tools and lon_col.tools else None}
            for column in kind.columns:
                target = row.links.get(column.path) if column.type == "link" else None
                if target:
                    found.append(Relation(f"{row.id}>{column.path}", row.id, target, column.says,
                                          column.path in row.contested, column.tools))
    return found, things


def _placed(lat: object, lon: object) -> dict | None:
    if not isinstance(lat, (int, float)) or not isinstance(lon, (int, float)):
        return None
    try:
        native.geo_distance_m((float(lat), float(lon)), (0.0, 0.0))
    except ValueError:
        return None
    return {"lat": float(lat), "lon": float(lon)}


def around(conn: sqlite3.Connection, origin: str, depth: int, limit: int) -> dict | None:
    links, things = relations(conn)
    if origin not in things:
        return None
    near: dict[str, list[Relation]] = {}
    for r in links:
        if r.source in things and r.target in things:
            near.setdefault(r.source, []).append(r)
            near.setdefault(r.target, []).append(r)
    # The neighbourhood within `depth` relations; the graph then measures each thing's hops.
    reached, frontier = {origin}, [origin]
    for _ in range(depth):
        frontier = [o for t in frontier for r in near.get(t, ()) for o in (r.source, r.target) if o not in reached]
        reached.update(frontier)
    inner = [r for r in links if r.source in reached and r.target in reached]
    graph = native.Graph(sorted(reached), [(r.id, r.source, r.target, 0.0, 1.0) for r in inner], [origin])
    hops = {t: len(graph.path(t) or ()) - 1 for t in reached}
    ordered = sorted(reached, key=lambda t: (hops[t], things[t]["kind"], things[t]["name"]))
    kept, rest = ordered[:limit], ordered[limit:]
    drawn = set(kept)
    tools = known_to(conn)
    edges = [r for r in inner if r.source in drawn and r.target in drawn]
    return {
        "origin": origin,
        "nodes": [{"id": t, "kind": things[t]["kind"], "name": things[t]["name"], "depth": hops[t],
                   "disputed": things[t]["disputed"]} for t in kept],
        "edges": [{"id": r.id, "source": r.source, "target": r.target, "says": r.says,
                   "impact": IMPACT.get(r.says, "unknown"), "declared": bool(r.sources),
                   "status": "contested" if r.contested else "agreed", "sources": list(r.sources)} for r in edges],
        "more": [{"kind": k, "depth": d, "count": n}
                 for (k, d), n in sorted(Counter((things[t]["kind"], hops[t]) for t in rest).items())],
        "tools": sorted({s for r in edges for s in r.sources} | {s for t in kept for s in tools.get(t, ())}),
        "known_to": sorted(tools.get(origin, ())),
        "truncated": bool(rest),
        "geo": {t: things[t]["geo"] for t in kept if things[t]["geo"]},
    }
