"""Graph.reachable and Graph.weak_points against networkx on 20,000 nodes and 30,000 edges."""
import random
import time

import networkx as nx

import vostrelane_native as vn


def best_of(fn, runs):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    rng = random.Random(1)
    n, m = 20_000, 30_000
    nodes = [f"n{i}" for i in range(n)]
    # A random spanning tree keeps everything connected; the rest are random links.
    edges = [(f"t{i}", nodes[i], nodes[rng.randrange(i)], 1000.0, float(rng.randint(1, 9))) for i in range(1, n)]
    edges += [(f"x{i}", rng.choice(nodes), rng.choice(nodes), 1000.0, float(rng.randint(1, 9))) for i in range(m - len(edges))]
    roots = [nodes[0]]
    targets = rng.sample(nodes, 500)

    g = vn.Graph(nodes, edges, roots)
    og = nx.MultiGraph()
    og.add_nodes_from(nodes)
    og.add_edges_from((a, b, eid, {"weight": c}) for eid, a, b, _, c in edges)

    ours = best_of(lambda: g.reachable(), 5)
    peer = best_of(lambda: nx.node_connected_component(og, roots[0]), 5)
    print(f"reachable:   vostrelane {ours * 1e3:8.2f} ms   networkx {peer * 1e3:8.2f} ms   ratio {peer / ours:6.1f}x"
          "   (networkx: connected component)")
    peer = best_of(lambda: nx.multi_source_dijkstra_path_length(og, set(roots)), 3)
    print(f"reachable:   vostrelane {ours * 1e3:8.2f} ms   networkx {peer * 1e3:8.2f} ms   ratio {peer / ours:6.1f}x"
          "   (networkx: the same shortest-path search)")

    ours = best_of(lambda: g.weak_points(targets), 3)
    peer = best_of(lambda: (list(nx.articulation_points(og)), list(nx.bridges(og))), 1)
    print(f"weak_points: vostrelane {ours * 1e3:8.2f} ms   networkx {peer * 1e3:8.2f} ms   ratio {peer / ours:6.1f}x"
          "   (networkx: articulation points and bridges only, without counts)")


if __name__ == "__main__":
    main()
