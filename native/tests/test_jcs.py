"""Canonical JSON: the RFC 8785 vectors, the strict reader's reasons and
positions, and `rfc8785` and Node's JSON.stringify as oracles."""
from __future__ import annotations

import json
import math
import random
import shutil
import struct
import subprocess

import pytest
import rfc8785
from hypothesis import given, settings
from hypothesis import strategies as st

import vostrelane_native as vn
from shared_vectors import vectors_dir

JCS = vectors_dir() / "jcs"


@pytest.mark.parametrize("name", sorted(p.name for p in (JCS / "input").iterdir()))
def test_rfc8785_vectors(name):
    text = (JCS / "input" / name).read_text(encoding="utf-8")
    expected = (JCS / "output" / name).read_bytes()
    hex_bytes = bytes.fromhex((JCS / "outhex" / name.replace(".json", ".txt")).read_text())
    assert expected == hex_bytes
    assert vn.jcs_canonicalize(text).encode() == expected


@pytest.mark.parametrize(
    ("text", "canonical"),
    [
        ('{"b":1, "a":[true,null,"x"]}', '{"a":[true,null,"x"],"b":1}'),
        ('\n {\r\n\t"b" : 1 ,\n "a" : [ true , null , "x" ] }\n ', '{"a":[true,null,"x"],"b":1}'),
        ('{"é":1,"z":2}', '{"z":2,"é":1}'),
        ('{"\ufb01":1,"\U0001F600":2}', '{"\U0001F600":2,"\ufb01":1}'),  # by UTF-16 code units
        ('{"ab":1,"a":2,"":3}', '{"":3,"a":2,"ab":1}'),
        ('{"a":1,"a":2}', '{"a":2}'),
        ('{"a":1,"b":0,"a":{"c":3},"a":[4]}', '{"a":[4],"b":0}'),
        ("1.0", "1"), ("1e0", "1"), ("1", "1"), ("-0", "0"), ("-0.0e5", "0"), ("1e21", "1e+21"),
        ("1e20", "100000000000000000000"), ("0.000001", "0.000001"), ("1e-7", "1e-7"),
        ("123456789012345678901234567890", "1.2345678901234568e+29"),
        ("9007199254740993", "9007199254740992"), ("-9223372036854775809", "-9223372036854776000"),
        ("18446744073709551616", "18446744073709552000"), ("5e-324", "5e-324"), ("1e-400", "0"), ("-1e-400", "0"),
        ("1.7976931348623157e308", "1.7976931348623157e+308"), ("0e999999999999", "0"), ("1e-99999999999", "0"),
        ("1E+2", "100"), ("-1.5E-3", "-0.0015"), ("0.1", "0.1"), ("100.25", "100.25"),
        (r'"\u00e9"', '"é"'), (r'"\u001f"', r'"\u001f"'), (r'"\/"', '"/"'), ('"/"', '"/"'),
        (r'"\b\f\n\r\t\"\\"', r'"\b\f\n\r\t\"\\"'), (r'"\u0000\u007f"', '"\\u0000\x7f"'),
        (r'"\ud83d\ude00"', '"\U0001F600"'), (r'"\uDBFF\uDFFF"', '"\U0010FFFF"'),
        ('"x"', '"x"'), ("true", "true"), ("false", "false"), ("null", "null"), ("[]", "[]"), ("{}", "{}"),
        ("[" * 127 + "]" * 127, "[" * 127 + "]" * 127),
        ('{"a":' * 126 + "[]" + "}" * 126, '{"a":' * 126 + "[]" + "}" * 126),
        ("[" + ",".join(["[1]"] * 1000) + "]", "[" + ",".join(["[1]"] * 1000) + "]"),
    ],
)
def test_canonical_forms(text, canonical):
    assert vn.jcs_canonicalize(text) == canonical


@pytest.mark.parametrize(
    ("text", "reason"),
    [
        ("", "EOF while parsing a value at line 1 column 0"),
        ("   ", "EOF while parsing a value at line 1 column 3"),
        ("[", "EOF while parsing a list at line 1 column 1"),
        ("[1", "EOF while parsing a list at line 1 column 2"),
        ("[1,", "EOF while parsing a value at line 1 column 3"),
        ("{", "EOF while parsing an object at line 1 column 1"),
        ('{"a"', "EOF while parsing an object at line 1 column 4"),
        ('{"a":', "EOF while parsing a value at line 1 column 5"),
        ('{"a":1,', "EOF while parsing a value at line 1 column 7"),
        ('"abc', "EOF while parsing a string at line 1 column 4"),
        ('"\\', "EOF while parsing a string at line 1 column 2"),
        ('"\\u12', "EOF while parsing a string at line 1 column 5"),
        ('"\\ud800', "EOF while parsing a string at line 1 column 7"),
        ('{"a" 1}', "expected `:` at line 1 column 6"),
        ("[1 2]", "expected `,` or `]` at line 1 column 4"),
        ('{"a":1 "b":2}', "expected `,` or `}` at line 1 column 8"),
        ("nul", "EOF while parsing a value at line 1 column 3"),
        ("nulx", "expected ident at line 1 column 4"),
        ("tru", "EOF while parsing a value at line 1 column 3"),
        ("falze", "expected ident at line 1 column 4"),
        ("NaN", "expected value at line 1 column 1"),
        ("Infinity", "expected value at line 1 column 1"),
        ("[1,]", "trailing comma at line 1 column 4"),
        ('{"a":1,}', "trailing comma at line 1 column 8"),
        ("1 2", "trailing characters at line 1 column 3"),
        ("[1] x", "trailing characters at line 1 column 5"),
        ("// c\n1", "expected value at line 1 column 1"),
        ("1 /* c */", "trailing characters at line 1 column 3"),
        ('"\\x"', "invalid escape at line 1 column 3"),
        ('"\\u12G4"', "invalid escape at line 1 column 7"),
        ("01", "invalid number at line 1 column 2"),
        ("-", "EOF while parsing a value at line 1 column 1"),
        ("-a", "invalid number at line 1 column 2"),
        ("1.", "EOF while parsing a value at line 1 column 2"),
        ("1.e3", "invalid number at line 1 column 3"),
        ("1e", "EOF while parsing a value at line 1 column 2"),
        ("1e+", "EOF while parsing a value at line 1 column 3"),
        ("1ea", "invalid number at line 1 column 3"),
        ("+1", "expected value at line 1 column 1"),
        (".5", "expected value at line 1 column 1"),
        ("1e400", "number out of range at line 1 column 5"),
        ("[-1e400]", "number out of range at line 1 column 7"),
        ("1e99999999999", "number out of range at line 1 column 12"),
        ("1" + "0" * 400, "number out of range at line 1 column 401"),
        ('"a\nb"', "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"),
        ('"a\tb"', "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"),
        ("{1:2}", "key must be a string at line 1 column 2"),
        ('{"a":1,2:3}', "key must be a string at line 1 column 8"),
        ('"\\udc00"', "lone leading surrogate in hex escape at line 1 column 7"),
        ('"\\ud800\\u0041"', "lone leading surrogate in hex escape at line 1 column 13"),
        ('"\\ud800x"', "unexpected end of hex escape at line 1 column 8"),
        ('"\\ud800\\n"', "unexpected end of hex escape at line 1 column 9"),
        ("[\n  1,\n  ]", "trailing comma at line 3 column 3"),
        ("{\n\"a\": tru\n}", "expected ident at line 3 column 0"),  # at the line feed just taken
        ("é", "expected value at line 1 column 1"),
        ('["é" 1]', "expected `,` or `]` at line 1 column 7"),  # columns count bytes
        ("[" * 128 + "]" * 128, "recursion limit exceeded at line 1 column 128"),
        ('{"a":' * 128 + "1" + "}" * 128, "recursion limit exceeded at line 1 column 636"),
    ],
)
def test_refusals_give_reason_and_position(text, reason):
    with pytest.raises(ValueError) as info:
        vn.jcs_canonicalize(text)
    assert str(info.value) == "not JSON: " + reason


# ---- oracles

_json = st.recursive(
    st.none() | st.booleans() | st.integers(-(2**53) + 1, 2**53 - 1)
    | st.floats(allow_nan=False, allow_infinity=False)
    | st.text(st.characters(blacklist_categories=("Cs",)), max_size=12),
    lambda inner: st.lists(inner, max_size=6)
    | st.dictionaries(st.text(st.characters(blacklist_categories=("Cs",)), max_size=8), inner, max_size=6),
    max_leaves=25,
)


@settings(max_examples=300, deadline=None)
@given(_json, st.booleans(), st.sampled_from([None, 0, 2]))
def test_agrees_with_rfc8785(document, ascii_only, indent):
    text = json.dumps(document, ensure_ascii=ascii_only, indent=indent)
    assert vn.jcs_canonicalize(text).encode() == rfc8785.dumps(document)


def _random_doubles(n: int) -> list[float]:
    rng = random.Random(4953)
    out = [0.1, 1 / 3, 2**53, 2**53 + 2, 1e21, 1e-6, 1e-7, 9.999999999999999e20, 5e-324, 2.2250738585072014e-308,
           1.7976931348623157e308, 123456789.123, 4.35, 0.3, 1e23]
    while len(out) < n:
        v = struct.unpack("<d", rng.getrandbits(64).to_bytes(8, "little"))[0]
        if math.isfinite(v):
            out.append(v)
        out.append(rng.uniform(-1e6, 1e6))
        out.append(float(rng.randint(-(10**17), 10**17)) / 10 ** rng.randint(0, 20))
    return out


def _node_stringify(texts: list[str]) -> list[str]:
    node = shutil.which("node")
    assert node, "Node is needed for the JSON.stringify oracle"
    script = ("let s='';process.stdin.on('data',d=>s+=d).on('end',()=>{"
              "process.stdout.write(JSON.stringify(JSON.parse(s).map(t=>JSON.stringify(JSON.parse(t)))))})")
    out = subprocess.run([node, "-e", script], input=json.dumps(texts), capture_output=True, text=True, check=True)
    return json.loads(out.stdout)


def test_numbers_agree_with_node():
    texts = [repr(v) for v in _random_doubles(6000)]
    theirs = _node_stringify(texts)
    mismatches = [(t, vn.jcs_canonicalize(t), s) for t, s in zip(texts, theirs) if vn.jcs_canonicalize(t) != s]
    assert not mismatches[:10]


def test_arrays_of_values_agree_with_node():
    # Node keeps object members in insertion order (integer-like keys first), so only arrays are compared.
    rng = random.Random(5008)
    pool = [repr(v) for v in _random_doubles(200)] + ['"\\u0001é\\"\\\\/\\ud83d\\ude00"', "true", "null", '"\\u2028"']

    def doc(depth: int) -> str:
        if depth == 0 or rng.random() < 0.3:
            return rng.choice(pool)
        return "[ " + " ,".join(doc(depth - 1) for _ in range(rng.randint(0, 5))) + "]"

    texts = [doc(6) for _ in range(300)]
    assert [vn.jcs_canonicalize(t) for t in texts] == _node_stringify(texts)


def test_argument_type():
    with pytest.raises(TypeError) as info:
        vn.jcs_canonicalize(b"{}")
    assert "while processing 'text'" in info.value.__notes__


_fragments = st.sampled_from(['{', '}', '[', ']', ',', ':', '"', '\\', 'u', 'd83d', 'dc00', '0', '1', '-', '.', 'e',
                              '+', ' ', '\n', 'true', 'nul', 'é', '\x01', '"a"', '1e400', '\ufeff', '😀'])


@settings(max_examples=400, deadline=None)
@given(st.lists(_fragments, max_size=30).map("".join))
def test_random_texts_are_read_or_refused_cleanly(text):
    # Never a crash or another exception; anything accepted is JSON to Python's reader too.
    try:
        out = vn.jcs_canonicalize(text)
    except ValueError as e:
        assert str(e).startswith("not JSON: ") and " at line " in str(e)
        return
    assert json.loads(out) == json.loads(text)
    assert vn.jcs_canonicalize(out) == out  # the canonical form is a fixed point


@pytest.mark.parametrize("members", [17, 40, 500])
def test_large_objects_with_duplicates_sort_like_rfc8785(members):
    rng = random.Random(members)
    alphabet = ["a", "b", "é", "\ufb01", "\U0001F600", "\ue000", "\uffff", "z", "0"]
    keys = ["".join(rng.choice(alphabet) for _ in range(rng.randint(0, 3))) for _ in range(members)]
    pairs = [(k, i) for i, k in enumerate(keys)] + [(k, -i) for i, k in enumerate(keys[::3])]  # repeats, later wins
    text = "{" + ",".join(f"{json.dumps(k)}:{v}" for k, v in pairs) + "}"
    assert vn.jcs_canonicalize(text).encode() == rfc8785.dumps(dict(pairs))
