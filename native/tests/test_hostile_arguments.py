"""Arguments whose own code (__float__, __index__, __str__, __hash__, __eq__,
and a truth value's __bool__) empties the containers that the module is
reading them from. Every converter must hold what it reads, so the call ends
in a result or an exception, never in a read of freed memory. Each hook's
table runs in a child process with the allocator's debug hooks, which fill
freed memory so that a read of it fails at once."""
from __future__ import annotations

import gc

import pytest

import vostrelane_native as vn
from child_process import UNDER_ASAN, describe, run_child


class Wreck:
    """The mutable containers of one case, emptied by the first hook that
    runs once the case is armed (building the arguments runs hooks too)."""

    def __init__(self):
        self.held: list = []
        self.armed = False

    def keep(self, container):
        self.held.append(container)
        return container

    def __call__(self):
        if not self.armed:
            return
        self.armed = False
        held, self.held = self.held, []
        for container in held:
            container.clear()
        del held
        gc.collect()


class Float:
    def __init__(self, wreck, value=0.5):
        self.wreck, self.value = wreck, value

    def __float__(self):
        self.wreck()
        return self.value


class Index:
    def __init__(self, wreck, value=1):
        self.wreck, self.value = wreck, value

    def __index__(self):
        self.wreck()
        return self.value


class Str:
    def __init__(self, wreck):
        self.wreck = wreck

    def __str__(self):
        self.wreck()
        return "x"


class Hash:
    """A key that empties the containers when it is hashed."""

    def __init__(self, wreck, like):
        self.wreck, self.like = wreck, like

    def __hash__(self):
        self.wreck()
        return hash(self.like)

    def __eq__(self, other):
        return False


class Eq:
    """A key that hashes like `like` and empties the containers when a
    lookup of `like` compares with it."""

    def __init__(self, wreck, like):
        self.wreck, self.like = wreck, like

    def __hash__(self):
        return hash(self.like)

    def __eq__(self, other):
        self.wreck()
        return False


def numpy_like_bool(wreck, value=True):
    """An object that passes for NumPy's boolean scalar, whose truth runs code."""
    cls = type("bool", (), {"__module__": "numpy", "__bool__": lambda self: (wreck(), value)[1]})
    return cls()


def fresh(x: float) -> float:
    """A float of its own, not a constant that the code object keeps alive."""
    return float(repr(x))


def geo_area(w, shape, buffer=None):
    areas = w.keep([("a", shape, fresh(10.0) if buffer is None else buffer)])
    return lambda: vn.geo_exposure(areas, [("s", [(fresh(0.5), fresh(0.5))])])


def geo_asset(w, points):
    assets = w.keep([("s", points)])
    return lambda: vn.geo_exposure([("a", {"circle": ((0.0, 0.0), 5.0)}, 0.0)], assets)


def graph_edge(w, capacity, cost):
    edges = w.keep([("e", "a", "b", capacity, cost)])
    return lambda: vn.Graph(["a", "b"], edges, ["a"])


def pdf_blocks(w, block):
    blocks = w.keep([w.keep(block)])
    return lambda: vn.pdf_render(blocks, "h", "t", "a", "2026-01-01")


def diff_rows(w, before, after):
    rows = w.keep([w.keep(before)]), w.keep([w.keep(after)])
    return lambda: vn.config_diff(*rows, False)


def ingress(payload):
    return lambda: vn.ingress_clean(payload)


def cases():
    """(hook, name, build): build(wreck) gives the call to make once armed."""
    class DictSubclass(dict):
        pass

    def circle(w, centre, radius):
        return w.keep({"circle": (centre, radius)})

    def triangle(w, first):
        return w.keep([first, (fresh(1.0), fresh(1.0)), (fresh(0.0), fresh(1.0))])

    graph = vn.Graph(["a", "b"], [("e", "a", "b", 1.0, 1.0)], ["a"])
    secret = "JBSWY3DPEHPK3PXP"
    return [
        # __float__: every number converter, the hostile value inside mutable containers.
        ("float", "geo circle centre", lambda w: geo_area(w, circle(w, (Float(w), Float(w)), Float(w)))),
        ("float", "geo circle radius", lambda w: geo_area(w, circle(w, (fresh(1.0), fresh(1.0)), Float(w)))),
        ("float", "geo polygon vertex", lambda w: geo_area(w, w.keep({"polygon": triangle(w, (Float(w), Float(w)))}))),
        ("float", "geo area buffer", lambda w: geo_area(w, circle(w, (fresh(1.0), fresh(1.0)), fresh(2.0)), Float(w))),
        ("float", "geo asset point", lambda w: geo_asset(w, w.keep([(Float(w), Float(w)), (fresh(1.0), fresh(1.0))]))),
        ("float", "geo distance", lambda w: lambda: vn.geo_distance_m((Float(w), Float(w)), (1.0, 1.0))),
        ("float", "graph edge capacity", lambda w: graph_edge(w, Float(w), Float(w))),
        ("float", "graph loads demand", lambda w: lambda: graph.loads(w.keep([("b", Float(w)), ("b", Float(w))]))),
        ("float", "pdf spacer height", lambda w: pdf_blocks(w, {"type": "spacer", "height": Float(w)})),
        ("float", "pdf table widths",
         lambda w: pdf_blocks(w, {"type": "table", "header": ["a"], "rows": [["b"]], "widths": w.keep([Float(w), Float(w)])})),
        # __index__: whole numbers, and numbers read through their index.
        ("index", "geo circle centre", lambda w: geo_area(w, circle(w, (Index(w), Index(w)), Index(w)))),
        ("index", "geo asset point", lambda w: geo_asset(w, w.keep([(Index(w), Index(w))]))),
        ("index", "auth log_n", lambda w: lambda: vn.auth_hash_with("pw", b"salt", Index(w, 10), Index(w), Index(w))),
        ("index", "auth salt item", lambda w: lambda: vn.auth_hash_with("pw", w.keep([Index(w), Index(w)]), 10, 1, 1)),
        ("index", "recovery codes", lambda w: lambda: vn.recovery_codes(Index(w, 2))),
        ("index", "totp time", lambda w: lambda: vn.totp_code(secret, Index(w, 59))),
        ("index", "totp last step", lambda w: lambda: vn.totp_verify(secret, "000000", Index(w, 59), last_step=Index(w))),
        ("index", "graph edge capacity", lambda w: graph_edge(w, Index(w), Index(w))),
        # __str__: the configuration diff turns values and keys into text by str().
        ("str", "diff value", lambda w: diff_rows(w, {"name": "a", "v": Str(w), "u": Str(w)}, {"name": "a", "v": "1"})),
        ("str", "diff key", lambda w: diff_rows(w, {"name": "a", Str(w): Str(w)}, {"name": "a", "k": "2"})),
        ("str", "diff identity", lambda w: diff_rows(w, {".id": Str(w), "v": Str(w)}, {".id": "*1", "v": "2"})),
        # __hash__: cleaning a payload stores the caller's keys in new dicts.
        ("hash", "ingress dict key", lambda w: ingress(w.keep({"a": w.keep({Hash(w, "k"): "x\u200b", "b": "\u200b"})}))),
        ("hash", "ingress dict subclass", lambda w: ingress(w.keep(DictSubclass({Hash(w, "k"): w.keep(["\u200by"])})))),
        ("hash", "ingress in a list", lambda w: ingress(w.keep([w.keep({Hash(w, 1): "\u200b"}), "z\u200b"]))),
        ("hash", "diff key", lambda w: diff_rows(w, {"name": "a", Hash(w, "v"): "1"}, {"name": "a"})),
        # __eq__: a key that collides with a name the module looks up.
        ("eq", "geo circle", lambda w: geo_area(w, w.keep({Eq(w, "circle"): 0, "circle": ((Float(w), Float(w)), Float(w))}))),
        ("eq", "geo polygon", lambda w: geo_area(w, w.keep({Eq(w, "polygon"): 0, "polygon": triangle(w, (fresh(0.0), fresh(0.0)))}))),
        ("eq", "pdf type", lambda w: pdf_blocks(w, {Eq(w, "type"): 0, "type": "paragraph", "text": "t"})),
        ("eq", "pdf items", lambda w: pdf_blocks(w, {"type": "bullets", Eq(w, "items"): 0, "items": w.keep(["a", "b"])})),
        ("eq", "pdf rows", lambda w: pdf_blocks(w, {"type": "table", Eq(w, "rows"): 0, "header": ["h"], "rows": w.keep([w.keep(["a"])])})),
        ("eq", "posture menus",
         lambda w: lambda: vn.posture_check(w.keep({Eq(w, "/ip/service"): [], "/ip/service": w.keep([{"name": "api"}])}))),
        # __bool__ of a truth value that passes for NumPy's.
        ("bool", "alias fold", lambda w: lambda: vn.AliasMatcher(w.keep(["Acme", "Bob"]), fold=numpy_like_bool(w))),
        ("bool", "diff ordered", lambda w: lambda: vn.config_diff(w.keep([w.keep({"name": "a"})]), w.keep([w.keep({"name": "b"})]),
                                                                numpy_like_bool(w))),
    ]


HOOKS = ["float", "index", "str", "hash", "eq", "bool"]


def run_hook(hook: str) -> None:
    """In the child: every case of one hook, each named before it runs."""
    for kind, name, build in cases():
        if kind != hook:
            continue
        print(name, flush=True)
        wreck = Wreck()
        call = build(wreck)
        wreck.armed = True
        try:
            call()
        except Exception:  # any refusal is fine; only a crash is not
            pass
        del call
        gc.collect()


@pytest.mark.parametrize("hook", HOOKS)
def test_hostile_hooks_cannot_free_what_is_being_read(hook):
    done = run_child(
        f"import test_hostile_arguments as t\nt.run_hook({hook!r})\nprint('all done')",
        # Freed memory is filled (debug hooks) or poisoned (ASan sees malloc).
        env={"PYTHONMALLOC": "malloc" if UNDER_ASAN else "debug"},
    )
    assert done.returncode == 0 and done.stdout.endswith("all done\n"), describe(done)


def test_every_hook_has_cases():
    assert {kind for kind, _, _ in cases()} == set(HOOKS)
