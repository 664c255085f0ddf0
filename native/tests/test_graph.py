"""Graph: the search, its scenarios, each question, errors; networkx as the oracle on random graphs."""
import random

import networkx as nx
import pytest

import vostrelane_native as vn

CHAIN = (["root", "a", "b"], [("link1", "root", "a", 100, 1), ("link2", "a", "b", 100, 1)], ["root"])


@pytest.fixture
def chain():
    return vn.Graph(*CHAIN)


def test_empty_graph():
    g = vn.Graph([], [], [])
    assert (g.reachable(), g.node_count, g.edge_count) == ([], 0, 0)
    assert g.weak_points([]) == []


def test_repeated_nodes_and_edge_ids():
    g = vn.Graph(["a", "b", "a"], [("e", "a", "b", 10, 1), ("e", "b", "a", 20, 1)], ["b"])
    assert (g.node_count, g.edge_count) == (2, 2)
    assert g.reachable() == ["a", "b"]
    # The last edge of a shared id is the one named; the dict keeps one entry.
    assert g.loads([("a", 5)])["edges"] == {"e": {"load_mbps": 0.0, "capacity_mbps": 20.0, "utilisation": 0.0}}
    assert g.reachable(removed=["e"]) == ["a", "b"]  # only the later edge is removed


def test_no_roots_reaches_nothing(chain):
    g = vn.Graph(CHAIN[0], CHAIN[1], [])
    assert g.reachable() == [] and g.path("b") is None
    assert g.loads([("a", 1), ("a", 2)])["unserved"] == ["a", "a"]


@pytest.mark.parametrize(
    "scenario, reached",
    [
        ({}, ["root", "a", "b"]),
        ({"down": ["root"]}, []),
        ({"blocked": ["root"]}, ["root"]),
        ({"blocked": ["a"]}, ["root", "a"]),
        ({"down": ["a"]}, ["root"]),
        ({"removed": ["link2"]}, ["root", "a"]),
        ({"removed": ["link1", "link1"], "blocked": ("a",), "down": range(0)}, ["root"]),
    ],
)
def test_scenarios(chain, scenario, reached):
    assert chain.reachable(**scenario) == reached


def test_path(chain):
    assert chain.path("root") == [("root", None)]
    assert chain.path("b") == [("root", None), ("a", "link1"), ("b", "link2")]
    assert chain.path("b", removed=["link2"]) is None
    assert chain.path("a", blocked=["a"]) == [("root", None), ("a", "link1")]
    assert chain.path("a", down=["a"]) is None


def test_equal_cost_ties_take_the_earlier_edge_and_zero_cost_keeps_roots_bare():
    nodes = ["r", "x", "y", "t"]
    edges = [("late", "y", "t", 1, 1), ("rx", "r", "x", 1, 1), ("ry", "r", "y", 1, 1), ("early", "t", "x", 1, 1)]
    g = vn.Graph(nodes, edges, ["r"])
    assert g.path("t") == [("r", None), ("y", "ry"), ("t", "late")]
    g = vn.Graph(["r", "s"], [("z", "r", "s", 1, 0.0)], ["r", "s"])
    assert g.path("s") == [("s", None)]


def test_zero_cost_cycle_terminates():
    # Expanding a then b at distance 0 would re-point each to the other.
    g = vn.Graph(["r", "a", "b"], [("ab", "a", "b", 1, 0), ("ra", "r", "a", 1, 0), ("rb", "r", "b", 1, 0)], ["r"])
    assert g.path("b")[0] == ("r", None)
    assert g.loads([("a", 1), ("b", 1)])["unserved"] == []


def test_loads():
    g = vn.Graph(
        ["r", "a", "b", "c"],
        [("e1", "r", "a", 100, 1), ("e2", "a", "b", 0, 1), ("e3", "a", "c", float("nan"), 1)],
        ["r"],
    )
    result = g.loads([("b", 30), ("b", 30), ("r", 5), ("c", 1), ("c", 2)], down=["c"])
    assert list(result) == ["edges", "unserved"]
    assert result["edges"]["e1"] == {"load_mbps": 60.0, "capacity_mbps": 100.0, "utilisation": 0.6}
    assert result["edges"]["e2"]["utilisation"] is None and result["edges"]["e2"]["load_mbps"] == 60.0
    assert result["edges"]["e3"]["utilisation"] is None and result["edges"]["e3"]["load_mbps"] == 0.0
    assert result["unserved"] == ["c", "c"]


def test_impact(chain):
    assert chain.impact(removed=["link1"]) == {"cut_off": ["a", "b"], "restored": []}
    assert chain.impact(base_removed=["link1"]) == {"cut_off": [], "restored": ["a", "b"]}
    assert list(chain.impact()) == ["cut_off", "restored"]


def test_weak_points_chain(chain):
    assert chain.weak_points(["b", "b"]) == [
        ("a", 1, False), ("b", 1, False), ("link1", 1, True), ("link2", 1, True), ("root", 1, False)
    ]
    assert chain.weak_points([]) == []
    assert chain.weak_points(["b"], down=["a"]) == []


def test_weak_points_order_keeps_nodes_before_edges_of_the_same_name():
    g = vn.Graph(["r", "x", "é", "z"], [("x", "r", "x", 1, 1), ("e2", "x", "é", 1, 1), ("e3", "x", "z", 1, 1)], ["r"])
    got = g.weak_points(["é", "z"])
    assert got[:3] == [("r", 2, False), ("x", 2, False), ("x", 2, True)]
    assert [name for name, _, _ in got[3:]] == ["e2", "e3", "z", "é"]  # UTF-8 byte order


@pytest.mark.parametrize(
    "build, exc, message",
    [
        (lambda: vn.Graph(["a"], [("e", "a", "x", 1, 1)], []), KeyError, 'unknown node "x"'),
        (lambda: vn.Graph(["a"], [], ['q"\\']), KeyError, 'unknown node "q\\"\\\\"'),
        (lambda: vn.Graph(["a"], [("e", "a", "a", 1, -1)], []), ValueError, 'edge "e" needs a finite cost >= 0'),
        (lambda: vn.Graph(["a"], [("e", "a", "a", 1, float("nan"))], []), ValueError, 'edge "e" needs a finite cost >= 0'),
        (lambda: vn.Graph(["a"], [("e", "a", "a", 1, float("inf"))], []), ValueError, 'edge "e" needs a finite cost >= 0'),
        (lambda: vn.Graph(*CHAIN).reachable(removed=["x"]), KeyError, 'unknown edge "x"'),
        (lambda: vn.Graph(*CHAIN).reachable(removed=["x"], down=["y"]), KeyError, 'unknown edge "x"'),
        (lambda: vn.Graph(*CHAIN).path("zz", down=["y"]), KeyError, 'unknown node "y"'),
        (lambda: vn.Graph(*CHAIN).impact(down=["c"], base_blocked=["b2"]), KeyError, 'unknown node "b2"'),
        (lambda: vn.Graph(*CHAIN).loads([("a", 1), ("q", 1)]), KeyError, 'unknown node "q"'),
        (lambda: vn.Graph(*CHAIN).weak_points(["q"]), KeyError, 'unknown node "q"'),
    ],
)
def test_errors(build, exc, message):
    with pytest.raises(exc) as info:
        build()
    assert info.value.args == (message,)


def test_negative_zero_cost_accepted():
    assert vn.Graph(["a", "b"], [("e", "a", "b", 1, -0.0)], ["a"]).reachable() == ["a", "b"]


@pytest.mark.parametrize(
    "call, param",
    [
        (lambda: vn.Graph("ab", [], []), "nodes"),
        (lambda: vn.Graph([], [("e", "a", "b", 1)], []), "edges"),
        (lambda: vn.Graph([], [["e", "a", "b", 1, 1]], []), "edges"),
        (lambda: vn.Graph(["a", "b"], [("e", "a", "b", "1", 1)], []), "edges"),
        (lambda: vn.Graph(*CHAIN).reachable(removed="link1"), "removed"),
        (lambda: vn.Graph(*CHAIN).loads([("a",)]), "demands"),
        (lambda: vn.Graph(*CHAIN).impact(base_down={"a"}), "base_down"),
    ],
)
def test_type_errors_name_the_parameter(call, param):
    with pytest.raises(TypeError) as info:
        call()
    assert f"while processing '{param}'" in info.value.__notes__


def test_class_shape(chain):
    assert vn.Graph.__text_signature__ == "(nodes, edges, roots)"
    assert vn.Graph.path.__text_signature__ == "($self, target, removed=None, blocked=None, down=None)"
    assert vn.Graph.weak_points.__doc__.startswith("Single points of failure")
    assert vn.Graph.reachable.__doc__ in (None, "")
    with pytest.raises(AttributeError):
        chain.node_count = 3
    with pytest.raises(AttributeError):
        chain.anything = 3
    with pytest.raises(TypeError):
        vn.Graph.reachable = None


def random_graph(rng, n, m):
    nodes = [f"n{i}" for i in range(n)]
    edges = [(f"e{i}", rng.choice(nodes), rng.choice(nodes), 10.0, float(rng.randint(1, 5))) for i in range(m)]
    roots = rng.sample(nodes, k=rng.randint(1, 2))
    return nodes, edges, roots


def oracle_graph(nodes, edges):
    g = nx.MultiGraph()
    g.add_nodes_from(nodes)
    for eid, a, b, _, cost in edges:
        g.add_edge(a, b, key=eid, weight=cost)
    return g


@pytest.mark.parametrize("seed", range(6))
def test_against_networkx(seed):
    rng = random.Random(seed)
    nodes, edges, roots = random_graph(rng, 40, 55)
    g = vn.Graph(nodes, edges, roots)
    og = oracle_graph(nodes, edges)
    reached = set().union(*(nx.node_connected_component(og, r) for r in roots))
    assert g.reachable() == [n for n in nodes if n in reached]

    # Shortest distances agree, and each returned path is a real walk of that length.
    dist = nx.multi_source_dijkstra_path_length(og, set(roots))
    cost = {eid: c for eid, _, _, _, c in edges}
    for target in nodes:
        p = g.path(target)
        assert (p is None) == (target not in dist)
        if p is not None:
            assert sum(cost[e] for _, e in p[1:]) == dist[target]

    # Single points of failure with one root: articulation points and bridges.
    root = roots[0]
    g1 = vn.Graph(nodes, edges, [root])
    component = nx.node_connected_component(og, root)
    targets = sorted(component)
    got = {(name, is_edge): count for name, count, is_edge in g1.weak_points(targets)}
    for node in component:
        rest = og.subgraph(component - {node})
        lost = 1 + (len(component) - 1 - len(nx.node_connected_component(rest, root)) if node != root else len(component) - 1)
        assert got.pop((node, False)) == lost
    for a, b, eid in og.edges(keys=True):
        if a not in component:
            continue
        h = og.subgraph(component).copy()
        h.remove_edge(a, b, key=eid)
        lost = len(component) - len(nx.node_connected_component(h, root))
        if lost:
            assert got.pop((eid, True)) == lost
    assert got == {}


def test_overflowing_distance_counts_as_unreached():
    # Each cost is finite, but two of them sum to infinity.
    g = vn.Graph(["r", "a", "b"], [("e1", "r", "a", 1, 1e308), ("e2", "a", "b", 1, 1e308)], ["r"])
    assert g.reachable() == ["r", "a"] and g.path("b") is None
    assert g.weak_points(["a", "b"]) == [("a", 1, False), ("e1", 1, True), ("r", 1, False)]
