"""Change order: waits kept, declaration order otherwise, and the refusals that name the culprit."""
from __future__ import annotations

import random

import networkx as nx
import pytest

import vostrelane_native as vn


@pytest.mark.parametrize(
    ("names", "after", "order"),
    [
        ([], [], []),
        (["c", "a", "b"], [[], [], []], ["c", "a", "b"]),
        (["a", "b", "c"], [[], [], ["a"]], ["a", "b", "c"]),
        (["a", "b", "c"], [["c"], [], []], ["b", "c", "a"]),
        (["a", "b", "c", "d"], [["d", "d"], ["a"], [], []], ["c", "d", "a", "b"]),
        (("t", "u"), ((), ("t",)), ["t", "u"]),
    ],
)
def test_orders(names, after, order):
    assert vn.change_order(names, after) == order


ARROW = " \u2192 "


@pytest.mark.parametrize(
    ("names", "after", "message"),
    [
        (["a"], [], "one list of waits for each change"),
        (["a", "a"], [[], [], []], "one list of waits for each change"),
        (["a", "a"], [["zz"], []], "a is named twice"),
        (["a", "b", "c", "b", "a"], [[]] * 5, "b is named twice"),
        (["a", "b"], [[], ["a", "q"]], "b waits for q, which is not among the changes"),
        # The unknown wait is found before any loop is looked for.
        (["a", "b"], [["b"], ["a", "q"]], "b waits for q, which is not among the changes"),
        (["a", "b"], [["b"], ["a"]], f"these changes wait for each other: a{ARROW}b{ARROW}a"),
        (["a"], [["a"]], f"these changes wait for each other: a{ARROW}a"),
        (["a", "b", "c"], [["b"], ["c"], ["b"]], f"these changes wait for each other: b{ARROW}c{ARROW}b"),
        # Steps take the first unplaced wait in list order.
        (["p", "q", "r", "s"], [["s", "q"], ["r"], ["p"], []],
         f"these changes wait for each other: p{ARROW}q{ARROW}r{ARROW}p"),
    ],
)
def test_refusals(names, after, message):
    with pytest.raises(ValueError) as info:
        vn.change_order(names, after)
    assert str(info.value) == message


def random_plan(rng: random.Random, size: int):
    names = [f"c{i}" for i in range(size)]
    rng.shuffle(names)
    after = [[] for _ in names]
    for i in range(size):
        for j in range(i):
            if rng.random() < 0.2:
                after[i].append(names[j])
    # Shuffle declaration order, keeping each change's waits: still a DAG.
    order = list(range(size))
    rng.shuffle(order)
    return [names[i] for i in order], [after[i] for i in order]


@pytest.mark.parametrize("seed", range(30))
def test_matches_lexicographic_topological_sort(seed):
    rng = random.Random(seed)
    names, after = random_plan(rng, rng.randint(1, 40))
    index = {n: i for i, n in enumerate(names)}
    graph = nx.DiGraph()
    graph.add_nodes_from(names)
    graph.add_edges_from((w, n) for n, waits in zip(names, after) for w in waits)
    expected = list(nx.lexicographical_topological_sort(graph, key=index.__getitem__))
    assert vn.change_order(names, after) == expected


def test_finds_any_loop_the_oracle_finds():
    rng = random.Random(7)
    for _ in range(30):
        names = [f"n{i}" for i in range(12)]
        after = [rng.sample(names, rng.randint(0, 2)) for _ in names]
        graph = nx.DiGraph((w, n) for n, waits in zip(names, after) for w in waits)
        graph.add_nodes_from(names)
        if nx.is_directed_acyclic_graph(graph):
            assert len(vn.change_order(names, after)) == len(names)
            continue
        with pytest.raises(ValueError) as info:
            vn.change_order(names, after)
        loop = str(info.value).removeprefix("these changes wait for each other: ").split(ARROW)
        assert loop[0] == loop[-1] and len(set(loop[:-1])) == len(loop) - 1
        for waiter, waited in zip(loop, loop[1:]):
            assert waited in after[names.index(waiter)]


@pytest.mark.parametrize(
    ("names", "after", "param"),
    [("ab", [[], []], "names"), (["a"], [["x", 1]], "after"), (["a"], ["b"], "after"), ([1], [[]], "names")],
)
def test_type_refusals(names, after, param):
    with pytest.raises(TypeError) as info:
        vn.change_order(names, after)
    assert f"while processing '{param}'" in info.value.__notes__
