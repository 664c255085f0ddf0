"""One-time codes: RFC 6238's vectors, `pyotp` as the oracle, the replay guard,
and the provisioning URI."""
from __future__ import annotations

import base64
import re
import urllib.parse

import pyotp
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import vostrelane_native as vn

RFC_SECRET = base64.b32encode(b"12345678901234567890").decode()  # the RFC's SHA-1 seed
SECRET = "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP"


@pytest.mark.parametrize(
    ("unix_time", "eight_digits"),
    [(59, "94287082"), (1111111109, "07081804"), (1111111111, "14050471"), (1234567890, "89005924"),
     (2000000000, "69279037"), (20000000000, "65353130")],
)
def test_rfc6238_sha1_vectors(unix_time, eight_digits):
    assert vn.totp_code(RFC_SECRET, unix_time) == eight_digits[-6:]


@settings(max_examples=200, deadline=None)
@given(st.binary(min_size=14, max_size=64), st.integers(min_value=0, max_value=253402300799))  # pyotp wants 112 bits, years below 10000
def test_codes_agree_with_pyotp(raw, unix_time):
    otp = pyotp.TOTP(base64.b32encode(raw).decode())
    secret = base64.b32encode(raw).decode().rstrip("=")
    assert vn.totp_code(secret, unix_time) == otp.at(unix_time)
    assert vn.totp_verify(secret, otp.at(unix_time), unix_time) is not None


def test_new_secret():
    a, b = vn.totp_new_secret(), vn.totp_new_secret()
    assert re.fullmatch(r"[A-Z2-7]{32}", a) and a != b
    assert len(base64.b32decode(a)) == 20


@pytest.mark.parametrize("written", [SECRET.lower(), "jbsw y3dp ehpk 3pxp jbsw y3dp ehpk 3pxp", SECRET + "====",
                                     "JBSW-Y3DP-EHPK-3PXP-JBSW-Y3DP-EHPK-3PXP", "=J=B=" + SECRET[2:]])
def test_secret_forms_read_alike(written):
    assert vn.totp_code(written, 1700000000) == vn.totp_code(SECRET, 1700000000)


@pytest.mark.parametrize("written", [SECRET[:-1] + "1", SECRET[:-1] + "8", SECRET + "!", SECRET + "\t", "é"])
def test_unreadable_secrets(written):
    with pytest.raises(ValueError, match="^not base32$"):
        vn.totp_code(written, 0)
    assert vn.totp_verify(written, "123456", 0) is None


def test_leftover_bits_are_dropped_and_short_secrets_still_give_codes():
    # "JBSWY3DPA" is five bytes and five bits: the bits are dropped.
    assert vn.totp_code("JBSWY3DPA", 42) == vn.totp_code("JBSWY3DP", 42)
    five_bytes = "JBSWY3DP"
    code = vn.totp_code(five_bytes, 1000)
    assert re.fullmatch(r"\d{6}", code)
    assert vn.totp_verify(five_bytes, code, 1000) is None  # fewer than 80 bits


def test_window_and_replay_guard():
    t = 1700000015
    s = t // 30
    codes = {step: vn.totp_code(SECRET, step * 30) for step in range(s - 3, s + 4)}
    for step in (s - 1, s, s + 1):
        assert vn.totp_verify(SECRET, codes[step], t) == step
    for step in (s - 3, s - 2, s + 2, s + 3):
        if codes[step] not in (codes[s - 1], codes[s], codes[s + 1]):
            assert vn.totp_verify(SECRET, codes[step], t) is None
    # With the current step used, only the next one is still open.
    assert vn.totp_verify(SECRET, codes[s], t, last_step=s) is None
    assert vn.totp_verify(SECRET, codes[s - 1], t, last_step=s) is None
    assert vn.totp_verify(SECRET, codes[s + 1], t, last_step=s) == s + 1
    assert vn.totp_verify(SECRET, codes[s], t, last_step=s - 1) == s
    assert vn.totp_verify(SECRET, codes[s], t, s - 1) == s
    assert vn.totp_verify(SECRET, codes[s], t, None) == s


def test_steps_at_the_epoch():
    # At 0..29 the candidates are 0, 0 and 1.
    for t in (0, 29):
        assert vn.totp_verify(SECRET, vn.totp_code(SECRET, 0), t) == 0
        assert vn.totp_verify(SECRET, vn.totp_code(SECRET, 30), t) == 1
        assert vn.totp_verify(SECRET, vn.totp_code(SECRET, 0), t, last_step=0) is None


@pytest.mark.parametrize(
    ("typed", "accepted"),
    [("{c}", True), (" {c} ", True), ("\t{c0} {c1}\n", True), ("\u3000{c}\u00a0", True), ("{c0}  {c1}", True),
     ("{c}0", False), ("{c5}", False), ("{c5}a", False), ("{c0}-{c1}", False), ("{c0}\t{c1}", False),
     ("１２３４５６", False), ("", False), ("abcdef", False)],
)
def test_typed_code_forms(typed, accepted):
    t = 1700000000
    code = vn.totp_code(SECRET, t)
    text = typed.format(c=code, c0=code[:3], c1=code[3:], c5=code[:5])
    assert (vn.totp_verify(SECRET, text, t) == t // 30) is accepted


def test_verify_never_raises_for_content():
    for secret, code in [("", ""), ("!!!", "123456"), (SECRET, "\ud7ff" * 3)]:
        assert vn.totp_verify(secret, code, 2**64 - 1) is None
    with pytest.raises(OverflowError):
        vn.totp_verify(SECRET, "123456", -1)
    with pytest.raises(OverflowError):
        vn.totp_code(SECRET, 2**64)


def test_uri_encodes_issuer_and_account():
    uri = vn.totp_uri(SECRET, "Acme & Co @HQ", "ana smith@acme")
    assert uri == ("otpauth://totp/Acme%20%26%20Co%20%40HQ:ana%20smith%40acme?secret=" + SECRET
                   + "&issuer=Acme%20%26%20Co%20%40HQ&algorithm=SHA1&digits=6&period=30")
    assert vn.totp_uri(SECRET, "é-._~", "x").startswith("otpauth://totp/%C3%A9-._~:x?")


def test_uri_round_trips_through_pyotp():
    uri = vn.totp_uri(SECRET, "Vostrelane NOC", "ops@example.net")
    parsed = pyotp.parse_uri(uri)
    assert parsed.issuer == "Vostrelane NOC" and parsed.name == "ops@example.net"
    assert parsed.at(1700000000) == vn.totp_code(SECRET, 1700000000)


def test_uri_secret_with_spaces_stays_one_query_value():
    # A secret as typed with spaces is encoded, so the query keeps its shape.
    uri = vn.totp_uri("JBSW Y3DP EHPK 3PXP", "A", "b")
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(uri).query)
    assert query["secret"] == ["JBSW Y3DP EHPK 3PXP"]
    assert "secret=JBSW%20Y3DP%20EHPK%203PXP&issuer=A&" in uri
