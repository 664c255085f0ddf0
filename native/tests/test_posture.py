"""The RouterOS posture check: which rules fire on which menus, and in what order."""
from __future__ import annotations

import pytest

import vostrelane_native as vn

TELNET_CLEAR = ("cleartext_management", "high", "*1", "telnet is enabled: it sends passwords in the clear",
                "service_disable")


def anywhere(name: str, item: str = "*1"):
    return ("management_from_anywhere", "medium", item,
            f"{name} accepts connections from any address: restrict it to the management network", "")


def feature(path: str, label: str):
    return ("unneeded_feature", "medium", path,
            f"the {label} is enabled: MikroTik advises turning it off unless it is used", "")


OPEN_RESOLVER = ("open_resolver", "high", "/ip/dns",
                 "DNS answers remote requests and nothing drops traffic to the router: an open resolver for "
                 "amplification attacks", "")
NOT_FILTERED = ("input_not_filtered", "high", "/ip/firewall/filter",
                "no rule drops traffic addressed to the router itself (the input chain accepts everything)", "")
DROP_ALL = {"chain": "input", "action": "drop"}
REMOTE_DNS = {"/ip/dns": [{"allow-remote-requests": "yes"}]}


@pytest.mark.parametrize(
    ("menus", "findings"),
    [
        ({}, []),
        ({"/system/identity": [{"name": "r1"}], "/interface": []}, []),
        ({"/ip/service": [{".id": "*1", "name": "telnet", "disabled": "yes", "address": ""}]}, []),
        ({"/ip/service": [{".id": "*1", "name": "telnet", "address": "10.0.0.0/24"}]}, [TELNET_CLEAR]),
        ({"/ip/service": [{".id": "*1", "name": "telnet"}]}, [TELNET_CLEAR, anywhere("telnet")]),
        ({"/ip/service": [{".id": "*4", "name": "ssh", "address": " \t\u3000"}]}, [anywhere("ssh", "*4")]),
        ({"/ip/service": [{"name": "ftp", "address": "x", "disabled": "Yes"}]},
         [("cleartext_management", "high", "", "ftp is enabled: it sends passwords in the clear",
           "service_disable")]),
        ({"/ip/service": [{".id": "*2", "name": "www", "address": "10.0.0.0/8"},
                          {".id": "*3", "name": "api", "address": "10.0.0.0/8", "disabled": "true"},
                          {".id": "*5", "name": "api", "address": "10.0.0.0/8", "disabled": "1"},
                          {".id": "*6", "name": "API", "address": "10.0.0.0/8", "disabled": "on"}]},
         [("unneeded_management", "medium", "*2",
           "www is enabled: MikroTik advises disabling it unless it is used", "service_disable"),
          ("unneeded_management", "medium", "*5",
           "api is enabled: MikroTik advises disabling it unless it is used", "service_disable")]),
        # A row without a name still counts: the empty name, put in place as it is.
        ({"/ip/service": [{".id": "*9"}]}, [anywhere("", "*9")]),
        ({"/ip/upnp": [{"enabled": "yes"}, {"enabled": "yes"}], "/ip/socks": [{"enabled": "no"}, {"enabled": "true"}],
          "/ip/proxy": [{"enabled": "on"}]},
         [feature("/ip/socks", "SOCKS proxy"), feature("/ip/upnp", "UPnP")]),
        ({"/ip/proxy": [{"enabled": "yes"}]}, [feature("/ip/proxy", "web proxy")]),
        (REMOTE_DNS, [OPEN_RESOLVER]),
        ({**REMOTE_DNS, "/ip/firewall/filter": []}, [OPEN_RESOLVER, NOT_FILTERED]),
        ({"/ip/dns": [{"allow-remote-requests": "no"}], "/ip/firewall/filter": []}, [NOT_FILTERED]),
        ({**REMOTE_DNS, "/ip/firewall/filter": [{**DROP_ALL, "in-interface": "ether1"}]}, []),
        ({**REMOTE_DNS, "/ip/firewall/filter": [{**DROP_ALL, "protocol": "tcp"}]}, [OPEN_RESOLVER, NOT_FILTERED]),
        ({"/ip/firewall/filter": [{**DROP_ALL, "protocol": "", "dst-port": "", "comment": "x"}]}, []),
        ({"/ip/firewall/filter": [{**DROP_ALL, "disabled": "yes"}, {**DROP_ALL, "connection-state": "invalid"},
                                  {"chain": "forward", "action": "drop"}, {"chain": "input", "action": "reject"},
                                  {"chain": "Input", "action": "drop"}]},
         [NOT_FILTERED]),
        ({"/ip/firewall/filter": [{"chain": "input", "action": "accept"}, {**DROP_ALL, "disabled": "no"}]}, []),
    ],
)
def test_findings(menus, findings):
    assert vn.posture_check(menus) == findings


def test_every_rule_fires_in_the_fixed_order():
    menus = {
        "/ip/firewall/filter": [{"chain": "input", "action": "accept"}],
        "/ip/proxy": [{"enabled": "yes"}],
        "/ip/dns": [{"allow-remote-requests": "true"}],
        "/ip/service": [{".id": "*1", "name": "telnet"}, {".id": "*2", "name": "api", "address": "1.2.3.4"}],
        "/ip/socks": [{"enabled": "yes"}],
    }
    rules = [f[0] for f in vn.posture_check(menus)]
    assert rules == ["cleartext_management", "management_from_anywhere", "unneeded_management",
                     "unneeded_feature", "unneeded_feature", "open_resolver", "input_not_filtered"]
    assert [f[2] for f in vn.posture_check(menus)][3:5] == ["/ip/socks", "/ip/proxy"]


def test_rows_may_be_any_sequence():
    rows = ({".id": "*1", "name": "telnet", "address": "10.0.0.0/24"},)
    assert vn.posture_check({"/ip/service": rows}) == [TELNET_CLEAR]


@pytest.mark.parametrize(
    "menus",
    [
        [("/ip/service", [])],
        {"/ip/service": [{"name": 5}]},
        {"/ip/service": [{5: "telnet"}]},
        {"/ip/service": ["name=telnet"]},
        {"/ip/service": "rows"},
        {"/ip/service": {"name": "telnet"}},
        {1: []},
        {"/unread/menu": [{"x": None}]},
    ],
)
def test_type_refusals(menus):
    with pytest.raises(TypeError) as info:
        vn.posture_check(menus)
    assert "while processing 'menus'" in info.value.__notes__
