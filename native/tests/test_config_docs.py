"""Signatures and docstrings of the router-configuration and log-text functions."""
from __future__ import annotations

import pytest

import vostrelane_native as vn

DOCS = {
    "syslog_parse": ("(raw)", "Parse one syslog line. Returns the fields of `app.collector.syslog.SyslogLine`."),
    "shape": ("(message)", None),
    "shape_key": ("(shape_text)", None),
    "config_diff": ("(before, after, ordered, key='.id', ignore=...)",
                    "What changed in one device menu between two readings. Each change is a dict:\n"
                    "{op: added|removed|changed|moved, id, before_pos, after_pos, moved, fields: [{field, before,\n"
                    "after}], record}."),
    "posture_check": ("(menus)",
                      "The router's security posture (docs/SECURITY.md): menu path -> its rows as read. Returns\n"
                      "(rule, severity, item, says, fix operation or \"\")."),
    "cloud_plan_class": ("(changes)",
                         "An OpenTofu plan's class (docs/CLOUD.md): (address, actions) -> (risk, reversibility, "
                         "reasons)."),
    "change_order": ("(names, after)",
                     "The order of changes planned together (D553): `names` in declaration order, `after[i]` what "
                     "change `i` waits for.\nReturns the names in an order that keeps every wait; ValueError names "
                     "a loop, an unknown name or a duplicate."),
    "ingress_clean": ("(payload)",
                      "A payload (dicts, lists and strings, as JSON) without the characters a person cannot see, and "
                      "how many were\nremoved: keys and values, in their order. A string without any is the same "
                      "object (no copy)."),
    "ingress_clean_text": ("(text)", "One text without the characters a person cannot see, and how many were removed."),
}


@pytest.mark.parametrize("name", DOCS)
def test_signature_and_docstring(name):
    fn = getattr(vn, name)
    signature, doc = DOCS[name]
    assert fn.__text_signature__ == signature.replace("'.id'", '".id"')
    assert fn.__doc__ == doc
    assert fn.__module__ == "vostrelane_native"


@pytest.mark.parametrize(
    ("call", "message"),
    [
        (lambda: vn.syslog_parse(), "missing required argument 'raw'"),
        (lambda: vn.syslog_parse("a", "b"), "at most 1 argument"),
        (lambda: vn.syslog_parse(raw="x", line="y"), "syslog_parse()"),
        (lambda: vn.shape(message="x", extra=1), "shape()"),
        (lambda: vn.config_diff([], []), "ordered"),
    ],
)
def test_argument_count_errors_name_the_function(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert message in str(info.value)


def test_keyword_arguments_are_read():
    assert vn.syslog_parse(raw="<14>x")["message"] == "x"
    assert vn.config_diff(before=[], after=[{"name": "a"}], ordered=False, key="k", ignore=["name"])[0]["fields"] == []
    assert vn.change_order(names=["a"], after=[[]]) == ["a"]
