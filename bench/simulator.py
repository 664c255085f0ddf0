"""What the simulator and the spaces cost: building a Graph and asking `impact` on a synthetic
10,000-node network against networkx doing the same (build, then the reachable sets under base
and change), and GET /estate with five active faults against GET /console/overview, in-process."""
import os
import random
import statistics
import sys
import tempfile
import time
from pathlib import Path

import networkx as nx

import vostrelane_native as vn

PLATFORM = Path(__file__).resolve().parents[1] / "platform"


def best_of(fn, runs):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best


def graph_part():
    rng = random.Random(7)
    n = 10_000
    nodes = [f"n{i}" for i in range(n)]
    edges = [(f"t{i}", nodes[i], nodes[rng.randrange(max(0, i - 50), i)], 1000.0, float(rng.randint(1, 9))) for i in range(1, n)]
    edges += [(f"x{i}", rng.choice(nodes), rng.choice(nodes), 1000.0, float(rng.randint(1, 9))) for i in range(n // 2)]
    cut = [e[0] for e in rng.sample(edges, 5)]

    def ours():
        g = vn.Graph(nodes, edges, [nodes[0]])
        return g.impact(removed=cut)

    def peer():
        og = nx.MultiGraph()
        og.add_nodes_from(nodes)
        og.add_edges_from((a, b, eid, {"weight": c}) for eid, a, b, _, c in edges)
        base = set(nx.single_source_dijkstra_path_length(og, nodes[0]))
        changed = og.copy()
        changed.remove_edges_from([(a, b, eid) for eid, a, b, _, _ in edges if eid in set(cut)])
        after = set(nx.single_source_dijkstra_path_length(changed, nodes[0]))
        return sorted(base - after)

    a, b = best_of(ours, 5), best_of(peer, 3)
    print(f"Graph + impact, 10,000 nodes: vostrelane {a * 1e3:8.2f} ms   networkx {b * 1e3:8.2f} ms   ratio {b / a:6.1f}x")


def estate_part():
    os.environ["VOSTRELANE_DATA_DIR"] = tempfile.mkdtemp(prefix="vostrelane-bench-")
    os.environ["VOSTRELANE_AUTH_REQUIRED"] = "false"
    os.environ["VOSTRELANE_PAGE_ORIGINS"] = "http://localhost"
    os.environ["CONSOLE_SIMULATOR"] = "true"
    sys.path.insert(0, str(PLATFORM))
    from fastapi.testclient import TestClient

    from app import db, lifecycle, settings
    from app.server import create_app

    s = settings.load()
    db.configure(s.database)
    lifecycle.prepare_database()
    with TestClient(create_app(s), base_url="http://localhost") as c:
        for kind, target, params in [("link_down", "BH-3", {}), ("link_down", "BH-1", {}), ("supplier_outage", "vela", {}),
                                     ("site_power_loss", "HAT", {"battery_minutes": 4}),
                                     ("link_flap", "BH-4", {"down_s": 40, "up_s": 150})]:
            assert c.post("/api/console/simulator/faults", json={"kind": kind, "target": target, "params": params}).status_code == 201

        def median_ms(path):
            times = []
            for _ in range(40):
                start = time.perf_counter()
                assert c.get(path).status_code == 200
                times.append(time.perf_counter() - start)
            return statistics.median(times) * 1e3

        estate, overview = median_ms("/api/estate"), median_ms("/api/console/overview")
        print(f"/estate, five active faults: {estate:6.2f} ms median   /console/overview {overview:6.2f} ms   ratio {overview / estate:5.2f}")


if __name__ == "__main__":
    graph_part()
    estate_part()
