"""RouterOS command lines, REST paths and scheduler self-removal."""
from __future__ import annotations

import pytest

import vostrelane_native as vn

BARE = "abcXYZ019._:/,+@*-"


@pytest.mark.parametrize(
    ("value", "quoted"),
    [
        ("ether1", "ether1"),
        (BARE, BARE),
        ("", '""'),
        ("a b", '"a b"'),
        ("cost $5?", '"cost \\$5\\?"'),
        ('say "hi" \\ now', '"say \\"hi\\" \\\\ now"'),
        ("Łódź café", '"Łódź café"'),
        ("a" * 256, "a" * 256),
        ("a" * 257, '"' + "a" * 257 + '"'),
        ("a b" + "c" * 1021, '"a b' + "c" * 1021 + '"'),
        ("é" * 1024, '"' + "é" * 1024 + '"'),  # characters, not bytes, are counted
        ("ether1\u00a0", '"ether1\u00a0"'),
    ],
)
def test_quote(value, quoted):
    assert vn.routeros_quote(value) == quoted


@pytest.mark.parametrize(
    ("value", "message"),
    [
        ("a" * 1025, "value longer than 1024 characters"),
        ("é" * 1025, "value longer than 1024 characters"),
        ("a\tb", 'control character in value "a\\tb"'),
        ("x\u0085", 'control character in value "x\\u{85}"'),
        ("line\n", 'control character in value "line\\n"'),
        ("nul\0", 'control character in value "nul\\0"'),
        ("\x7f", 'control character in value "\\u{7f}"'),
        ('"q"\r\x9f', 'control character in value "\\"q\\"\\r\\u{9f}"'),
    ],
)
def test_quote_refusals(value, message):
    with pytest.raises(ValueError) as info:
        vn.routeros_quote(value)
    assert str(info.value) == message


@pytest.mark.parametrize(
    ("menu", "verb", "id", "fields", "line"),
    [
        ("/ip/service", "set", "*3", [("disabled", "yes"), ("comment", "uplink A")],
         '/ip service set *3 disabled=yes comment="uplink A"'),
        ("/ip", "add", None, [("address", "10.0.0.1/24")], "/ip add address=10.0.0.1/24"),
        ("/interface/wireless/security-profiles", "set", "*FFFFFFFF", [("mode", "dynamic-keys")],
         "/interface wireless security-profiles set *FFFFFFFF mode=dynamic-keys"),
        ("/a/b/c/d/e/f", "set", "*0", (("x-1", ""),), '/a b c d e f set *0 x-1=""'),
    ],
)
def test_command(menu, verb, id, fields, line):
    assert vn.routeros_command(menu, verb, id, fields) == line


@pytest.mark.parametrize(
    ("menu", "verb", "id", "fields", "message"),
    [
        ("/IP", "set", "*1", [("a", "b")], 'bad menu path "/IP"'),
        ("ip/service", "set", "*1", [("a", "b")], 'bad menu path "ip/service"'),
        ("/ip/service\n", "set", "*1", [("a", "b")], 'bad menu path "/ip/service\\n"'),
        ("/a/b/c/d/e/f/g", "set", "*1", [("a", "b")], 'bad menu path "/a/b/c/d/e/f/g"'),
        ("/-ip", "set", "*1", [("a", "b")], 'bad menu path "/-ip"'),
        ("/ip", "remove", "*1", [], 'verb "remove" is not allowed (only set and add)'),
        ("/ip", "Set", "*1", [("a", "b")], 'verb "Set" is not allowed (only set and add)'),
        ("/ip", "add", None, [], "a command needs at least one field"),
        ("/ip", "add", "*1", [("a", "b")], "add takes no item id"),
        ("/ip", "set", None, [("a", "b")], "set needs an item id"),
        ("/ip", "set", "*1a", [("a", "b")], 'bad item id "*1a"'),
        ("/ip", "set", "*100000000", [("a", "b")], 'bad item id "*100000000"'),
        ("/ip", "set", "1", [("a", "b")], 'bad item id "1"'),
        ("/ip", "set", "*1", [("Name", "b")], 'bad field name "Name"'),
        ("/ip", "set", "*1", [("a b", "b")], 'bad field name "a b"'),
        ("/ip", "set", "*1", [("a" * 65, "b")], 'bad field name "' + "a" * 65 + '"'),
        ("/ip", "set", "*1", [(".id", "*2")], 'read-only field ".id"'),
        ("/ip", "set", "*1", [("comment", "a"), ("comment", "b")], 'field "comment" given twice'),
        ("/ip", "set", "*1", [("comment", "a\tb")], 'control character in value "a\\tb"'),
        ("/ip", "set", "*1", [("comment", "x" * 1025)], "value longer than 1024 characters"),
    ],
)
def test_command_refusals(menu, verb, id, fields, message):
    with pytest.raises(ValueError) as info:
        vn.routeros_command(menu, verb, id, fields)
    assert str(info.value) == message


def test_first_failing_check_decides():
    # A bad menu wins over a bad verb, a bad verb over missing fields.
    with pytest.raises(ValueError, match="^bad menu path"):
        vn.routeros_command("bad", "remove", None, [])
    with pytest.raises(ValueError, match="is not allowed"):
        vn.routeros_command("/ip", "remove", None, [])


@pytest.mark.parametrize(
    ("menu", "id", "path"),
    [("/ip/service", None, "/rest/ip/service"), ("/ip/service", "*3", "/rest/ip/service/*3"), ("/ip", None, "/rest/ip")],
)
def test_rest_path(menu, id, path):
    assert vn.routeros_rest_path(menu, id) == path


@pytest.mark.parametrize(
    ("menu", "id", "message"),
    [("/ip/", None, 'bad menu path "/ip/"'), ("/ip", "*g", 'bad item id "*g"'), ("/ip", "", 'bad item id ""')],
)
def test_rest_path_refusals(menu, id, message):
    with pytest.raises(ValueError) as info:
        vn.routeros_rest_path(menu, id)
    assert str(info.value) == message


@pytest.mark.parametrize("name", ["vostrelane-revert", "a", "0" * 48])
def test_self_remove(name):
    assert vn.routeros_self_remove(name) == f"/system scheduler remove [find name={name}]"


@pytest.mark.parametrize(
    ("name", "shown"),
    [("Revert", '"Revert"'), ("", '""'), ("a" * 49, '"' + "a" * 49 + '"'), ("x]; /system reset", '"x]; /system reset"'),
     ("a\u200b", '"a\\u{200b}"')],
)
def test_self_remove_refusals(name, shown):
    with pytest.raises(ValueError) as info:
        vn.routeros_self_remove(name)
    assert str(info.value) == "bad scheduler name " + shown
