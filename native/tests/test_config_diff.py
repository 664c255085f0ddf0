"""Configuration diff: added, removed, changed and moved rows, in position order."""
from __future__ import annotations

import json

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import vostrelane_native as vn


def row(i, **fields):
    return {".id": f"*{i}", **fields}


FIVE = [row(i, comment=f"c{i}") for i in range(5)]


def summary(changes):
    return [(c["op"], c["id"], c["before_pos"], c["after_pos"], c["moved"]) for c in changes]


def test_signature_and_change_shape():
    assert vn.config_diff.__text_signature__ == '(before, after, ordered, key=".id", ignore=...)'
    [change] = vn.config_diff([row(1, a="x")], [row(1, a="y", b="z")], False)
    assert list(change) == ["op", "id", "before_pos", "after_pos", "moved", "fields", "record"]
    assert change["fields"] == [{"field": "a", "before": "x", "after": "y"},
                                {"field": "b", "before": None, "after": "z"}]
    assert list(change["record"]) == [".id", "a", "b"]


@pytest.mark.parametrize("ordered", [False, True])
def test_nothing_changed(ordered):
    assert vn.config_diff([], [], ordered) == []
    assert vn.config_diff(FIVE, [dict(r) for r in FIVE], ordered) == []


@pytest.mark.parametrize(
    ("after", "ordered", "expected"),
    [
        ([FIVE[1], FIVE[0], *FIVE[2:]], False, []),
        ([FIVE[1], FIVE[0], *FIVE[2:]], True, [("moved", "*1", 1, 0, True)]),
        ([FIVE[4], *FIVE[:4]], True, [("moved", "*4", 4, 0, True)]),
        ([*FIVE[1:], FIVE[0]], True, [("moved", "*0", 0, 4, True)]),
        ([FIVE[4], *FIVE[:3], {**FIVE[3], "comment": "new"}], True,
         [("moved", "*4", 4, 0, True), ("changed", "*3", 3, 4, False)]),
        ([{**FIVE[4], "comment": "x"}, *FIVE[:4]], True, [("changed", "*4", 4, 0, True)]),
        (FIVE[:2] + FIVE[3:], False, [("removed", "*2", 2, None, False)]),
        (FIVE[:2] + [row(9)] + FIVE[3:], False, [("removed", "*2", 2, None, False), ("added", "*9", None, 2, False)]),
        (FIVE + [row(7)], True, [("added", "*7", None, 5, False)]),
    ],
)
def test_changes(after, ordered, expected):
    assert summary(vn.config_diff(FIVE, after, ordered)) == expected


def test_removed_and_added_rows_carry_every_field_but_ignored_ones():
    changes = vn.config_diff([row(1, a="1", secret="s")], [row(2, a="2", secret="t")], False, ignore=("secret",))
    assert changes[0]["fields"] == [{"field": ".id", "before": "*1", "after": None},
                                    {"field": "a", "before": "1", "after": None}]
    assert changes[0]["record"] == {".id": "*1", "a": "1", "secret": "s"}
    assert changes[1]["fields"] == [{"field": ".id", "before": None, "after": "*2"},
                                    {"field": "a", "before": None, "after": "2"}]
    assert changes[1]["record"] == {".id": "*2", "a": "2", "secret": "t"}


@pytest.mark.parametrize(
    ("before", "after", "fields"),
    [
        ([row(1, a=5)], [row(1, a="5")], []),
        ([row(1, a=None)], [row(1, a="")], []),
        ([row(1, a="")], [row(1)], [{"field": "a", "before": "", "after": None}]),
        ([row(1, b="x", a="y")], [row(1, a="y", b="x")], []),
        ([row(1, **{"é": "1", "z": "1"})], [row(1, **{"é": "2", "z": "2"})],
         [{"field": "z", "before": "1", "after": "2"}, {"field": "é", "before": "1", "after": "2"}]),
        # Keys become text by str(); the later of two equal texts wins.
        ([{".id": "*1", 1: "a", "1": "b"}], [{".id": "*1", "1": "b"}], []),
    ],
)
def test_field_reading(before, after, fields):
    changes = vn.config_diff(before, after, False)
    assert [c["fields"] for c in changes] == ([fields] if fields else [])


def test_ignored_field_alone_reports_nothing():
    assert vn.config_diff([row(1, bytes="10")], [row(1, bytes="99")], True, ignore=["bytes", "bytes"]) == []


def test_identity_falls_back_to_name_then_position():
    by_name = vn.config_diff([{"name": "a", "v": "1"}], [{"name": "b"}, {"name": "a", "v": "1"}], False)
    assert summary(by_name) == [("added", "b", None, 0, False)]
    by_key = vn.config_diff([{"k": "1", "name": "a"}], [{"k": "1", "name": "b"}], False, key="k")
    assert [c["id"] for c in by_key] == ["1"]
    assert vn.config_diff([{"name": 5, "v": "1"}], [{"name": "5", "v": 1}], True) == []
    by_position = vn.config_diff([{"v": "1"}, {"v": "2"}], [{"v": "0"}, {"v": "1"}, {"v": "2"}], False)
    assert summary(by_position) == [("changed", "#0", 0, 0, False), ("changed", "#1", 1, 1, False),
                                    ("added", "#2", None, 2, False)]


def test_removed_comes_first_at_one_position():
    changes = vn.config_diff([row(0), row(1), row(2)], [row(0), row(1), row(3)], True)
    assert summary(changes) == [("removed", "*2", 2, None, False), ("added", "*3", None, 2, False)]


# Rows sharing an identity are paired by occurrence, so none goes missing.
@pytest.mark.parametrize(
    ("before", "after", "expected"),
    [
        ([{"name": "x", "v": "1"}, {"name": "x", "v": "2"}], [{"name": "x", "v": "1"}], [("removed", "x", 1, None, False)]),
        ([{"name": "x", "v": "1"}, {"name": "x", "v": "2"}], [{"name": "x", "v": "1"}, {"name": "x", "v": "2"}], []),
        ([{"name": "x"}], [{"name": "x"}, {"name": "x"}], [("added", "x", None, 1, False)]),
        ([{"name": "x", "v": "1"}, {"name": "x", "v": "2"}], [{"name": "x", "v": "1"}, {"name": "x", "v": "3"}],
         [("changed", "x", 1, 1, False)]),
    ],
)
def test_shared_identities_pair_by_occurrence(before, after, expected):
    assert summary(vn.config_diff(before, after, True)) == expected


@pytest.mark.parametrize(
    ("args", "kwargs", "param"),
    [
        (((row(1),), [], False), {}, "before"),
        (([], [row(1)], 1), {}, "ordered"),
        (([], [], False), {"key": None}, "key"),
        (([], [], False), {"ignore": "bytes"}, "ignore"),
        (([], [], False), {"ignore": None}, "ignore"),
        (([], ["x"], False), {}, "after"),
    ],
)
def test_type_refusals(args, kwargs, param):
    with pytest.raises(TypeError) as info:
        vn.config_diff(*args, **kwargs)
    assert f"while processing '{param}'" in info.value.__notes__


def test_str_that_changes_the_list_is_survived():
    rows = [row(i, a="x") for i in range(50)]

    class Shrinks:
        def __str__(self):
            rows.clear()
            return "v"

    rows[0]["b"] = Shrinks()
    changes = vn.config_diff(rows, [], False)
    assert changes[0]["record"] == {".id": "*0", "a": "x", "b": "v"}


def test_str_that_replaces_the_other_readings_texts_is_survived():
    before = [row(i, a="x" * 40 + str(i)) for i in range(50)]

    class Rewrites:
        def __str__(self):
            for r in before:
                r["a"] = "y" * 40
            return "v"

    changes = vn.config_diff(before, [row(0, b=Rewrites())], False)
    assert changes[0]["fields"] == [{"field": "a", "before": "x" * 40 + "0", "after": None},
                                    {"field": "b", "before": None, "after": "v"}]


texts = st.text(alphabet="ab.*#", max_size=3)
rows_strategy = st.lists(
    st.dictionaries(st.sampled_from([".id", "name", "x", "y"]), st.one_of(texts, st.none(), st.integers(0, 3)),
                    max_size=4),
    max_size=8,
)


@settings(max_examples=150, deadline=None)
@given(rows=rows_strategy, ordered=st.booleans())
def test_a_reading_against_itself_reports_nothing(rows, ordered):
    assert vn.config_diff(rows, [dict(r) for r in rows], ordered) == []


@settings(max_examples=150, deadline=None)
@given(before=rows_strategy, after=rows_strategy, ordered=st.booleans())
def test_reported_fields_differ_and_positions_hold(before, after, ordered):
    changes = vn.config_diff(before, after, ordered)
    for c in changes:
        for f in c["fields"]:
            assert f["before"] != f["after"]
    positions = [(c["after_pos"] if c["after_pos"] is not None else c["before_pos"]) for c in changes]
    assert positions == sorted(positions)
    # Every row is accounted for: matched, removed or added.
    removed = sum(c["op"] == "removed" for c in changes)
    added = sum(c["op"] == "added" for c in changes)
    assert len(before) - removed == len(after) - added


# Texts without a UTF-8 form are refused wherever they sit, as conversion
# reads every key and value, reported or not.
LONE = "\ud800"


@pytest.mark.parametrize(
    ("before", "after", "param"),
    [
        ([row(1, a=LONE)], None, "before"),  # the same object in both readings
        ([{".id": "*1", LONE: "x"}], None, "before"),
        ([row(1, a="x")], [row(1, a=LONE)], "after"),
        ([row(1, a=LONE + "1")], [row(1, a=LONE + "2")], "before"),
        ([{".id": LONE}], [], "before"),
        ([{"name": LONE, "a": "x"}], None, "before"),
        ([row(1)], [row(1), row(2, a=LONE)], "after"),
        ([row(1, a=LONE), row(2, a=5)], None, "before"),
    ],
)
def test_texts_without_utf8_are_refused(before, after, param):
    after = [dict(r) for r in before] if after is None else after
    with pytest.raises(UnicodeEncodeError) as info:
        vn.config_diff(before, after, True)
    assert info.value.__notes__ == [f"while processing '{param}'"]


def reference_diff(before, after, ordered, key=".id", ignore=()):
    """The rules written out plainly, as an oracle."""
    import bisect

    def convert(rows):
        return [{str(k): "" if v is None else str(v) for k, v in r.items()} for r in rows]

    def identities(rows):
        seen, out = {}, []
        for i, r in enumerate(rows):
            x = r[key] if key in r else r["name"] if "name" in r else f"#{i}"
            out.append((x, seen.get(x, 0)))
            seen[x] = seen.get(x, 0) + 1
        return out

    def fields(a, b):
        return [{"field": f, "before": a.get(f), "after": b.get(f)}
                for f in sorted(set(a) | set(b), key=str.encode) if f not in ignore and a.get(f) != b.get(f)]

    def change(op, id_, bp, ap, moved, fs, record):
        return {"op": op, "id": id_, "before_pos": bp, "after_pos": ap, "moved": moved, "fields": fs,
                "record": dict(sorted(record.items(), key=lambda kv: kv[0].encode()))}

    b, a = convert(before), convert(after)
    bk, ak = identities(b), identities(a)
    bpos, apos = {k: i for i, k in enumerate(bk)}, {k: j for j, k in enumerate(ak)}
    out = [change("removed", k[0], i, None, False, fields(b[i], {}), b[i]) for i, k in enumerate(bk) if k not in apos]
    pairs = [(bpos[k], j) for j, k in enumerate(ak) if k in bpos]
    stable = set(range(len(pairs)))
    if ordered:
        tops, values, links = [], [], [None] * len(pairs)
        for p, (i, _) in enumerate(pairs):
            at = bisect.bisect_left(values, i)
            links[p] = tops[at - 1] if at else None
            if at == len(tops):
                tops.append(p), values.append(i)
            else:
                tops[at], values[at] = p, i
        stable, p = set(), tops[-1] if tops else None
        while p is not None:
            stable.add(p)
            p = links[p]
    for p, (i, j) in enumerate(pairs):
        fs, moved = fields(b[i], a[j]), ordered and p not in stable
        if fs or moved:
            out.append(change("changed" if fs else "moved", ak[j][0], i, j, moved, fs, a[j]))
    out += [change("added", k[0], None, j, False, fields({}, a[j]), a[j]) for j, k in enumerate(ak) if k not in bpos]
    out.sort(key=lambda c: (c["after_pos"] if c["after_pos"] is not None else c["before_pos"], c["op"] != "removed"))
    return out


# A second reading made from the first by a few edits, sharing the first's
# objects as a copy does, or holding equal texts in new objects.
edits = st.lists(st.tuples(st.sampled_from(["move", "drop", "insert", "edit", "renew", "reorder"]),
                           st.integers(0, 40), st.integers(0, 40)), max_size=6)
plain_rows = st.lists(
    st.dictionaries(st.sampled_from([".id", "name", "x", "y", "é"]), st.one_of(texts, st.none()), max_size=4),
    max_size=40,
)


def edited(rows, steps):
    after = [dict(r) for r in rows]
    for op, at, to in steps:
        if op == "insert" or not after:
            after.insert(at % (len(after) + 1), {".id": f"*{at}", "x": str(to)})
            continue
        at, to = at % len(after), to % len(after)
        if op == "move":
            after.insert(to, after.pop(at))
        elif op == "drop":
            del after[at]
        elif op == "edit":
            after[at]["y"] = None if to % 3 == 0 else str(to)
        elif op == "renew":  # equal texts in new objects
            after[at] = {"".join(k): v if v is None else "".join(v) for k, v in after[at].items()}
        else:
            after[at] = dict(reversed(after[at].items()))
    return after


@settings(max_examples=300, deadline=None)
@given(before=plain_rows, steps=edits, ordered=st.booleans(), ignore=st.sampled_from([(), ("x",), ("y", "name")]),
       parsed=st.booleans())
def test_agrees_with_the_rules_written_out(before, steps, ordered, ignore, parsed):
    after = edited(before, steps)
    if parsed:  # read apart, as from the device: no object shared with the first reading
        after = json.loads(json.dumps(after))
    assert vn.config_diff(before, after, ordered, ignore=ignore) == reference_diff(before, after, ordered, ignore=ignore)


@settings(max_examples=100, deadline=None)
@given(before=rows_strategy, after=rows_strategy, ordered=st.booleans())
def test_unrelated_readings_agree_with_the_rules_written_out(before, after, ordered):
    assert vn.config_diff(before, after, ordered) == reference_diff(before, after, ordered)
