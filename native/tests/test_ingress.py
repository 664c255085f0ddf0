"""Ingress cleaning: the invisible set, payload walking, identity and the nesting limit."""
from __future__ import annotations

import re

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import vostrelane_native as vn

INVISIBLE = (list(range(0x00, 0x09)) + [0x0B, 0x0C] + list(range(0x0E, 0x20)) + list(range(0x7F, 0xA0))
             + [0xAD, 0x34F, 0x61C, 0x115F, 0x1160, 0x3164, 0xFFA0, 0x180E] + list(range(0x200B, 0x2010))
             + list(range(0x202A, 0x202F)) + list(range(0x2060, 0x2065)) + list(range(0x2066, 0x206A))
             + list(range(0xFE00, 0xFE10)) + [0xFEFF] + list(range(0xFFF9, 0xFFFD))
             + list(range(0xE0000, 0xE0080)) + list(range(0xE0100, 0xE01F0)))
NEAR_MISSES = [0x09, 0x0A, 0x0D, 0x20, 0x7E, 0xA0, 0xAC, 0xAE, 0x2010, 0x2065, 0x202F, 0xFE10, 0xFFFD, 0xE0080,
               0xE01F0, 0x1F600, 0x200A]


def test_every_invisible_character_goes_and_its_neighbours_stay():
    text = "".join(map(chr, INVISIBLE))
    assert vn.ingress_clean_text(text) == ("", len(INVISIBLE))
    kept = "".join(map(chr, NEAR_MISSES))
    assert vn.ingress_clean_text(kept) == (kept, 0)
    mixed = "".join(chr(c) + "a" for c in INVISIBLE + NEAR_MISSES)
    assert vn.ingress_clean_text(mixed) == ("a" * len(INVISIBLE) + "".join(chr(c) + "a" for c in NEAR_MISSES),
                                            len(INVISIBLE))


@pytest.mark.parametrize(
    ("text", "cleaned", "removed"),
    [
        ("a\u200bb", "ab", 1),
        ("tabs\tand\nlines\r\n", "tabs\tand\nlines\r\n", 0),
        ("", "", 0),
        ("plain ascii, long enough to skip by words: 0123456789", "plain ascii, long enough to skip by words: 0123456789", 0),
        ("0123456\x7f89abcdef\x00", "012345689abcdef", 2),
        ("é\u202eevil\u202c", "éevil", 2),
    ],
)
def test_clean_text(text, cleaned, removed):
    assert vn.ingress_clean_text(text) == (cleaned, removed)


def test_a_clean_payload_keeps_its_strings_and_scalars():
    value, number, blob = "clean value", 10**30, b"\x00bytes"
    payload = {"key": value, "n": number, "b": blob, "none": None, "t": True}
    cleaned, removed = vn.ingress_clean(payload)
    assert removed == 0 and cleaned == payload and cleaned is not payload
    assert cleaned["key"] is value and cleaned["n"] is number and cleaned["b"] is blob
    top = "only a string"
    assert vn.ingress_clean(top)[0] is top


def test_payload_keys_values_tuples_and_counts():
    payload = {"k\u200dey": ["a\u0000", ("b\u2066",)], "x": {"\ufeff": "\U000e0041\U000e0042"}, ("t", "\u200b"): 1}
    cleaned, removed = vn.ingress_clean(payload)
    assert cleaned == {"key": ["a", ["b"]], "x": {"": ""}, ("t", "\u200b"): 1}
    assert removed == 6
    assert list(cleaned) == ["key", "x", ("t", "\u200b")]


def test_a_key_cleaned_after_cleaned_values_keeps_every_entry_in_order():
    payload = {"a": ["x\u200b", {"n": 1}], "b": "clean", "c\u200b": 2, "d": "e\u200b"}
    assert vn.ingress_clean(payload) == ({"a": ["x", {"n": 1}], "b": "clean", "c": 2, "d": "e"}, 3)
    assert list(vn.ingress_clean(payload)[0]) == ["a", "b", "c", "d"]


def test_keys_that_become_equal_keep_the_later_entry():
    assert vn.ingress_clean({"a\u200b": 1, "a": 2, "\u200ca": 3}) == ({"a": 3}, 2)


def nested(levels, inner):
    for _ in range(levels):
        inner = [inner]
    return inner


def test_nesting_limit():
    assert vn.ingress_clean(nested(64, 1)) == (nested(64, 1), 0)
    assert vn.ingress_clean(nested(64, []))[1] == 0
    with pytest.raises(ValueError, match="^the payload is nested too deeply to be read safely$"):
        vn.ingress_clean(nested(65, 1))
    with pytest.raises(ValueError, match="^the payload is nested too deeply to be read safely$"):
        vn.ingress_clean(nested(64, {"k": "v"}))
    with pytest.raises(ValueError):
        vn.ingress_clean(nested(100_000, "x"))


def test_subclasses_are_read_as_their_base():
    class Text(str):
        pass

    class Mapping(dict):
        def __iter__(self):
            raise AssertionError("the walk reads the dict itself")

    clean, dirty = Text("fine"), Text("x\u200b")
    cleaned, removed = vn.ingress_clean(Mapping(a=clean, b=dirty))
    assert type(cleaned) is dict and cleaned["a"] is clean
    assert type(cleaned["b"]) is str and cleaned["b"] == "x" and removed == 1


def test_lone_surrogate_is_refused():
    with pytest.raises(UnicodeEncodeError):
        vn.ingress_clean({"k": "\udcff"})
    with pytest.raises(UnicodeEncodeError):
        vn.ingress_clean_text("\ud800")


def test_agrees_with_a_regex_rule():
    rule = re.compile("[" + "".join(re.escape(chr(c)) for c in INVISIBLE) + "]")
    sample = "".join(chr(c) for c in range(0, 0x3200)) + "".join(chr(c) for c in range(0xFE00, 0x10000)
                                                                 if not 0xD800 <= c <= 0xDFFF)
    expected, count = rule.subn("", sample)
    assert vn.ingress_clean_text(sample) == (expected, count)


RULE = re.compile("[" + "".join(re.escape(chr(c)) for c in INVISIBLE) + "]")


def reference(value):
    if isinstance(value, str):
        cleaned, n = RULE.subn("", value)
        return cleaned, n
    if isinstance(value, dict):
        out, total = {}, 0
        for k, v in value.items():
            if isinstance(k, str):
                k, n = reference(k)
                total += n
            v, n = reference(v)
            out[k] = v
            total += n
        return out, total
    if isinstance(value, (list, tuple)):
        items = [reference(v) for v in value]
        return [v for v, _ in items], sum(n for _, n in items)
    return value, 0


TEXTS = st.text(alphabet=st.sampled_from(list("ab\t\n é") + [chr(c) for c in INVISIBLE[::40]]), max_size=6)
PAYLOADS = st.recursive(
    st.one_of(TEXTS, st.integers(), st.none(), st.booleans(), st.binary(max_size=3)),
    lambda inner: st.one_of(st.lists(inner, max_size=4), st.tuples(inner, inner),
                            st.dictionaries(st.one_of(TEXTS, st.integers()), inner, max_size=4)),
    max_leaves=30,
)


@settings(max_examples=300, deadline=None)
@given(PAYLOADS)
def test_payloads_agree_with_the_reference_walk(payload):
    assert vn.ingress_clean(payload) == reference(payload)
