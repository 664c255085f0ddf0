"""Syslog lines in RFC 5424, RFC 3164 and RouterOS forms, malformed and hostile lines."""
from __future__ import annotations

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import vostrelane_native as vn
from syslog_peer import parse as peer_parse

KEYS = ["raw", "format", "facility", "severity", "device_time", "hostname", "app", "message", "topics", "procid",
        "msgid", "structured_data"]


def record(raw, format, **fields):
    out = dict.fromkeys(KEYS)
    out.update({"raw": raw, "format": format, "message": raw, **fields})
    return out


@pytest.mark.parametrize(
    ("line", "expected"),
    [
        ("<134>1 2024-05-01T10:00:00Z r1 sshd 42 ID7 - hello",
         record("<134>1 2024-05-01T10:00:00Z r1 sshd 42 ID7 - hello", "rfc5424", facility=16, severity="info",
                device_time="2024-05-01T10:00:00Z", hostname="r1", app="sshd", procid="42", msgid="ID7",
                message="hello")),
        ("<30>May  1 10:00:00 r1 system,info,account user admin logged in",
         record("<30>May  1 10:00:00 r1 system,info,account user admin logged in", "routeros", facility=3,
                severity="info", device_time="May  1 10:00:00", hostname="r1", app="system",
                topics=["system", "info", "account"], message="user admin logged in")),
        ("<13>May  1 10:00:00 host su[991]: auth failure",
         record("<13>May  1 10:00:00 host su[991]: auth failure", "rfc3164", facility=1, severity="notice",
                device_time="May  1 10:00:00", hostname="host", app="su", procid="991", message="auth failure")),
        ("<4>firewall,info input: in:ether1",
         record("<4>firewall,info input: in:ether1", "routeros", facility=0, severity="warning", app="firewall",
                topics=["firewall", "info"], message="input: in:ether1")),
        ("<999>x", record("<999>x", "unparsed")),
        ("hello", record("hello", "unparsed")),
        ("", record("", "unparsed")),
        ("<14>hello", record("<14>hello", "unparsed", facility=1, severity="info", message="hello")),
        ("<191>x", record("<191>x", "unparsed", facility=23, severity="debug", message="x")),
        ("<192>x", record("<192>x", "unparsed")),
        ("<007>x", record("<007>x", "unparsed", facility=0, severity="debug", message="x")),
        ("<1234>x", record("<1234>x", "unparsed")),
        ("<>x", record("<>x", "unparsed")),
        ("<1>1 - - - - - -", record("<1>1 - - - - - -", "rfc5424", facility=0, severity="alert", message="")),
        ("<1>1 - - - - - - \ufeffhi", record("<1>1 - - - - - - \ufeffhi", "rfc5424", facility=0, severity="alert",
                                             message="hi")),
        ('<165>1 2003-10-11T22:14:15.003+02:00 h app - ID47 [a@1 k="v\\]x"][b@2] msg',
         record('<165>1 2003-10-11T22:14:15.003+02:00 h app - ID47 [a@1 k="v\\]x"][b@2] msg', "rfc5424",
                facility=20, severity="notice", device_time="2003-10-11T22:14:15.003+02:00", hostname="h",
                app="app", msgid="ID47", structured_data='[a@1 k="v\\]x"][b@2]', message="msg")),
        # The structured data must end the line or be followed by a space.
        ("<1>1 - - - - - -x", record("<1>1 - - - - - -x", "unparsed", facility=0, severity="alert",
                                     message="1 - - - - - -x")),
        ("<13>May  1 10:00:00 host " + "t" * 49 + ": m",
         record("<13>May  1 10:00:00 host " + "t" * 49 + ": m", "rfc3164", facility=1, severity="notice",
                device_time="May  1 10:00:00", hostname="host", message="t" * 49 + ": m")),
        ("<13>May  1 10:00:00 host script hello",
         record("<13>May  1 10:00:00 host script hello", "rfc3164", facility=1, severity="notice",
                device_time="May  1 10:00:00", hostname="host", message="script hello")),
        ("<13>script hello", record("<13>script hello", "unparsed", facility=1, severity="notice",
                                    message="script hello")),
        ("<13>2024-05-01T10:00:00.5-0300 h kernel: x",
         record("<13>2024-05-01T10:00:00.5-0300 h kernel: x", "rfc3164", facility=1, severity="notice",
                device_time="2024-05-01T10:00:00.5-0300", hostname="h", app="kernel", message="x")),
        # Unicode digits count as digits, as in the patterns' Unicode mode.
        ("<13>May \u0661\u0662 10:00:00 h x", record("<13>May \u0661\u0662 10:00:00 h x", "rfc3164", facility=1,
                                                severity="notice", device_time="May \u0661\u0662 10:00:00",
                                                hostname="h", message="x")),
    ],
)
def test_lines(line, expected):
    assert vn.syslog_parse(line) == expected
    assert list(vn.syslog_parse(line)) == KEYS
    assert peer_parse(line) == expected


@pytest.mark.parametrize("end", ["\r\n", "\n", "\r", "\0", "\r\n\0\n\r", ""])
def test_line_ends_are_trimmed(end):
    line = "<30>May  1 10:00:00 r1 system,info x"
    assert vn.syslog_parse(line + end) == vn.syslog_parse(line)


@pytest.mark.parametrize(
    "line",
    [
        "<30>May  1 10:00:00 r1 system,info " + "x" * 1_000_000,
        "<30>" + "a," * 200_000 + "b c",
        "<30>1 " + "[" * 100_000,
        "<13>May  1 10:00:00 h\u2028x t: m",
        "<13>May  1 10:00:00 h\x1cx t: m",
        "<30>\x00\x07\x1b[31mred\x1b[0m",
        "<30>May  1 10:00:00 r1 \ufffd\ufffd,bad utf-8",
        "\n\n\r\0",
    ],
)
def test_hostile_lines_match_the_peer(line):
    assert vn.syslog_parse(line) == peer_parse(line)


def test_text_with_lone_surrogates_is_refused():
    line = b"<30>r1 \xff\xfe".decode("utf-8", "surrogateescape")
    with pytest.raises(UnicodeEncodeError) as info:
        vn.syslog_parse(line)
    assert "while processing 'raw'" in info.value.__notes__


ALPHABET = st.sampled_from(list("<>0123456789 -:.,[]\\\"=TZ+abcsyMay\t\r\n\x1c\u00a0\u0661\ufeff\u3000é"))
PIECES = st.sampled_from(["<30>", "<13>", "<165>", "1 ", "May  1 10:00:00 ", "2024-05-01T10:00:00Z ",
                          "system,info ", "su[991]: ", "- ", "[a@1 b=\"c\"] ", "host ", "\ufeff"])


@settings(max_examples=400, deadline=None)
@given(st.lists(st.one_of(PIECES, ALPHABET), max_size=20).map("".join))
def test_agrees_with_the_regex_peer(line):
    assert vn.syslog_parse(line) == peer_parse(line)


def test_refuses_non_text():
    with pytest.raises(TypeError) as info:
        vn.syslog_parse(b"<30>x")
    assert "while processing 'raw'" in info.value.__notes__
