"""Message shapes and their keys."""
from __future__ import annotations

import hashlib

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import vostrelane_native as vn


@pytest.mark.parametrize(
    ("message", "shape"),
    [
        ("  link ether1 up \n", "link ether# up"),
        ("login from 10.0.0.5 port 22", "login from # port #"),
        ("dhcp lease 00:0c:29:AB:CD:EF assigned", "dhcp lease # assigned"),
        ("00:0c:29:ab:cd:ef", "#"),
        ("(00:0c:29:ab:cd:ef)", "(#)"),
        ("x00:11:22:33:44:55", "x#:#:#:#:#:#"),
        ("00:11:22:33:44:55x", "#:#:#:#:#:#x"),
        ("xaa:bb:cc:dd:ee:ff", "xaa:bb:cc:dd:ee:ff"),
        ("aa:bb:cc:dd:ee:ff:00", "#:#"),
        ("version 7.14.2 released", "version # released"),
        ("1.2.", "#."),
        ("ether1.100", "ether#"),
        ("\u0663\u0664 \u0967", "# #"),
        ("\u00b2 and \u2167", "\u00b2 and \u2167"),  # numbers that are not decimal digits stay
        ("é00:11:22:33:44:55", "é#:#:#:#:#:#"),  # a letter beyond ASCII is a word character
        (" \t\u3000\x1c ", ""),
        ("", ""),
        ("\u200bx", "\u200bx"),  # not white space, so not trimmed
    ],
)
def test_shapes(message, shape):
    assert vn.shape(message) == shape


def test_shape_is_cut_to_160_characters_after_shaping():
    assert vn.shape("é" * 300) == "é" * 160
    assert vn.shape("12345 " * 100) == ("# " * 80)[:160]
    assert vn.shape("1" * 1000 + "x" * 200) == "#" + "x" * 159


def test_long_and_hostile_messages_are_linear():
    assert vn.shape("1." * 500_000) == "#."
    assert vn.shape("a:" * 500_000).startswith("a:a:")


@pytest.mark.parametrize("text", ["", "link ether# up", "é#"])
def test_shape_key(text):
    assert vn.shape_key(text) == hashlib.sha256(text.encode()).hexdigest()[:16]


@settings(max_examples=200, deadline=None)
@given(st.text(alphabet=st.sampled_from(list("0123456789abcdefABx:._ é\u0663\u00a0")), max_size=60))
def test_shape_holds_no_digit_run_and_is_stable(message):
    shaped = vn.shape(message)
    assert not any(c.isdecimal() for c in shaped)
    assert vn.shape(shaped) == shaped.strip() or len(shaped) == 160
    assert len(shaped) <= 160


@pytest.mark.parametrize(("fn", "param"), [(vn.shape, "message"), (vn.shape_key, "shape_text")])
def test_refuses_non_text(fn, param):
    with pytest.raises(TypeError) as info:
        fn(None)
    assert f"while processing '{param}'" in info.value.__notes__
