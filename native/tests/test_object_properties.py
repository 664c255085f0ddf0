"""The functions that walk Python objects, on generated objects: nothing
crashes, every argument keeps its reference count, and no container of
the arguments comes back inside the result. Run under the sanitizer build
too (make test-native-asan), where a stray reference or a read past an
object shows at once."""
import gc
import sys

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import vostrelane_native as native

PROPERTIES = settings(max_examples=100, deadline=None, suppress_health_check=[HealthCheck.too_slow])

texts = st.text(st.characters(exclude_categories=["Cs"]), max_size=12) | st.sampled_from(
    ["", "a\u200bb", "\u202eevil", "\ufeff", "name", ".id"]
)
json_like = st.recursive(
    st.none() | st.booleans() | st.integers() | st.floats(allow_nan=False) | texts,
    lambda inner: st.lists(inner, max_size=4)
    | st.tuples(inner, inner)
    | st.dictionaries(texts, inner, max_size=4),
    max_leaves=30,
)


def walk(value):
    """Every object inside a value, the value included."""
    yield value
    if isinstance(value, dict):
        for k, v in value.items():
            yield from walk(k)
            yield from walk(v)
    elif isinstance(value, (list, tuple)):
        for v in value:
            yield from walk(v)


def containers(value):
    return [o for o in walk(value) if isinstance(o, (dict, list, tuple))]


def assert_clean_call(call, *args):
    """Calls once to warm caches, then again with the reference count of
    every object inside the arguments watched. The collector is held off
    meanwhile: freeing unrelated garbage that shares a constant with the
    arguments would change its count."""
    call(*args)
    watched = list({id(o): o for a in args for o in walk(a)}.values())
    gc.disable()
    try:
        before = [sys.getrefcount(o) for o in watched]
        result = call(*args)
        ids = {id(o) for a in args for o in containers(a)}
        assert not [o for o in containers(result) if id(o) in ids], "an argument's container came back in the result"
        del result
        assert [sys.getrefcount(o) for o in watched] == before, "an argument lost or gained a reference"
    finally:
        gc.enable()


@PROPERTIES
@given(json_like)
def test_ingress_clean_keeps_every_reference(payload):
    assert_clean_call(native.ingress_clean, payload)


@PROPERTIES
@given(texts)
def test_ingress_clean_text_keeps_its_argument(text):
    cleaned, removed = native.ingress_clean_text(text)
    assert removed >= 0 and len(cleaned) == len(text) - removed
    assert_clean_call(native.ingress_clean_text, text)


rows = st.lists(
    st.dictionaries(
        st.sampled_from([".id", "name", "chain", "comment", "disabled"]) | texts,
        st.none() | texts | st.integers(),
        max_size=5,
    ),
    max_size=6,
)


@PROPERTIES
@given(rows, rows, st.booleans(), st.sampled_from([".id", "name", "x"]), st.lists(texts, max_size=3))
def test_config_diff_keeps_every_reference(before, after, ordered, key, ignore):
    assert_clean_call(native.config_diff, before, after, ordered, key, ignore)
    # A reading against itself never changes.
    assert native.config_diff(before, before, ordered, key, ignore) == []


names = st.sampled_from(["root", "a", "b", "c", "d", "e"])
edges = st.lists(
    st.tuples(
        st.sampled_from(["e1", "e2", "e3", "e4"]),
        names,
        names,
        st.floats(min_value=0, max_value=1e4),
        st.floats(min_value=0, max_value=10),
    ),
    max_size=8,
)


@PROPERTIES
@given(st.lists(names, min_size=1, max_size=6), edges, st.lists(names, max_size=2), st.lists(names, max_size=3))
def test_graph_keeps_every_reference(nodes, edge_list, roots, targets):
    nodes = nodes + ["root"]
    edge_list = [e for e in edge_list if e[1] in nodes and e[2] in nodes]
    roots = [r for r in roots if r in nodes] or ["root"]
    targets = [t for t in targets if t in nodes]
    removed = [e[0] for e in edge_list[:1]]
    assert_clean_call(native.Graph, nodes, edge_list, roots)
    graph = native.Graph(nodes, edge_list, roots)
    assert_clean_call(graph.reachable, removed, targets[:1], None)
    assert_clean_call(graph.impact, removed, None, None, None, targets[:1], None)
    assert_clean_call(graph.loads, [(t, 10.0) for t in targets], removed)
    assert_clean_call(graph.weak_points, targets)
    if targets:
        assert_clean_call(graph.path, targets[0], removed)
    with pytest.raises(KeyError):
        graph.path("no such node")


hosts = st.sampled_from(["example.net", "*.example.net", "10.0.0.5", "::1", "bad host", "", "*.", "203.0.113.7"])
ranges = st.sampled_from(["10.0.0.0/8", "fc00::/7", "203.0.113.0/24", "10.0.0.0/33", "nope"])
addresses = st.sampled_from(
    ["https://example.net/", "http://10.0.0.5:8080/x", "ssh://[::1]/", "ftp://example.net/", "not a url"]
) | texts


@PROPERTIES
@given(st.lists(hosts, max_size=3), st.lists(hosts, max_size=3), st.lists(ranges, max_size=2), addresses,
       st.lists(st.sampled_from(["203.0.113.10", "10.0.0.5", "::1", "nope"]), max_size=2))
def test_egress_rules_keep_every_reference(attached, listed, range_list, address, resolved):
    try:
        rules = native.EgressRules(attached, listed, range_list)
    except ValueError:
        assert_clean_call(lambda *a: pytest.raises(ValueError, native.EgressRules, *a), attached, listed, range_list)
        return
    assert_clean_call(native.EgressRules, attached, listed, range_list)

    def decide(address, resolved):
        try:
            return rules.decide(address, resolved)
        except ValueError:
            return None

    verdict = decide(address, resolved)
    assert verdict is None or (isinstance(verdict[0], bool) and isinstance(verdict[1], str))
    assert_clean_call(decide, address, resolved)
