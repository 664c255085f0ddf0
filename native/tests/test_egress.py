"""Egress policy: decisions, entries and ranges, hosts, the loopback guard, hostile addresses,
and the URL reading against ada-url and Node's URL. No name is ever resolved: `resolved` is given."""
import ipaddress
import json
import os
import pathlib
import shutil
import subprocess

import ada_url
import pytest

import vostrelane_native as vn

Rules = vn.EgressRules


# ---- decide -------------------------------------------------------------------------------------

@pytest.mark.parametrize(
    "rules, address, resolved, expected",
    [
        (([], [], ["10.0.0.0/8"]), "https://10.0.0.5/", [], (True, "10.0.0.5", "attached")),
        (([], ["10.0.0.5"], []), "https://10.0.0.5/", [], (False, "10.0.0.5", "a listed host may not be a private address")),
        (([], ["203.0.113.7"], []), "https://203.0.113.7/", [], (True, "203.0.113.7", "listed")),
        (([], ["203.0.113.7"], []), "http://203.0.113.7/", [], (False, "203.0.113.7", "plain http is only for systems on the ISP's own network")),
        (([], [], []), "https://203.0.113.7/", [], (False, "203.0.113.7", "not an address of a system the organisation attached")),
        ((["10.1.1.1"], [], []), "http://10.1.1.1:8080/x", [], (True, "10.1.1.1", "attached")),
        ((["10.1.1.1"], [], []), "http://[::ffff:10.1.1.1]/", [], (True, "::ffff:10.1.1.1", "attached")),
        (([], ["example.net"], []), "http://example.net/", ["203.0.113.10"], (False, "example.net", "plain http is only for systems on the ISP's own network")),
        ((["example.net"], [], []), "http://example.net/", ["203.0.113.10"], (True, "example.net", "attached")),
        ((["example.net"], [], []), "https://example.net/", ["10.0.0.1"], (True, "example.net", "attached")),
        (([], ["example.net"], []), "https://example.net/", ["203.0.113.10", "192.168.1.1"], (False, "example.net", "a listed public host that resolves into the private network (192.168.1.1)")),
        (([], ["example.net"], ["192.168.0.0/16"]), "https://example.net/", ["192.168.1.1"], (True, "example.net", "listed")),
        (([], ["*.example.net"], []), "wss://a.b.Example.NET./", ["203.0.113.10"], (True, "a.b.example.net", "listed")),
        (([], ["*.example.net"], []), "https://example.net/", ["203.0.113.10"], (False, "example.net", "not a system the organisation attached or listed")),
        ((["example.net"], [], []), "https://example.net/", [], (False, "example.net", "the name does not resolve")),
        ((["example.net"], [], []), "https://example.net/", ["169.254.169.254"], (False, "example.net", "it resolves to 169.254.169.254, a link-local address (where clouds serve instance metadata)")),
        ((["example.net"], [], []), "https://example.net/", ["ff02::1"], (False, "example.net", "it resolves to ff02::1, a multicast address")),
        (([], [], []), "ftp://example.net/", [], (False, "", "ftp: is not a protocol the platform speaks")),
        (([], [], []), "https://[::ffff:169.254.169.254]/", [], (False, "::ffff:169.254.169.254", "::ffff:169.254.169.254 is a link-local address (where clouds serve instance metadata)")),
        (([], [], []), "https://0.1.2.3/", [], (False, "0.1.2.3", "0.1.2.3 is an unspecified address")),
        (([], [], []), "https://[::]/", [], (False, "::", ":: is an unspecified address")),
        (([], [], []), "https://[fe80::1]/", [], (False, "fe80::1", "fe80::1 is a link-local address")),
        (([], [], []), "https://255.255.255.255/", [], (False, "255.255.255.255", "255.255.255.255 is a broadcast or multicast address")),
        (([], [], []), "not a url", [], (False, "", "not an address that can be read")),
        ((["example.net"], [], []), "https://user@example.net/", [], (False, "", "an address carrying credentials (they belong in the sealed secrets)")),
        ((["example.net"], [], []), "https://:pw@example.net/", [], (False, "", "an address carrying credentials (they belong in the sealed secrets)")),
        (([], [], []), "ssh:/just-a-path", [], (False, "", "an address with no host")),
        # Schemes that are not special keep IPv4 hosts opaque; they are judged as the address.
        (([], [], ["10.0.0.0/8"]), "ssh://10.0.0.5/", [], (True, "10.0.0.5", "attached")),
        (([], ["10.0.0.5"], []), "snmp://10.0.0.5./", [], (False, "10.0.0.5", "a listed host may not be a private address")),
        (([], [], []), "imap://169.254.169.254/", [], (False, "169.254.169.254", "169.254.169.254 is a link-local address (where clouds serve instance metadata)")),
        ((["Router-1.ISP.example"], [], []), "ssh://ROUTER-1.isp.example/", ["10.9.9.9"], (True, "router-1.isp.example", "attached")),
    ],
)
def test_decide(rules, address, resolved, expected):
    assert Rules(*rules).decide(address, resolved) == expected


@pytest.mark.parametrize("address", ["https://example.net/", "not a url"])
def test_decide_reads_resolved_first(address):
    with pytest.raises(ValueError, match="^not an IP address: invalid IP address syntax$"):
        Rules([], [], []).decide(address, ["not-an-ip"])


@pytest.mark.parametrize("text", ["not-an-ip", " 1.2.3.4", "1.2.3.4 ", "01.2.3.4", "1.2.3", "[::1]", "fe80::1%eth0", "0x7f.0.0.1", ""])
def test_resolved_must_be_whole_addresses(text):
    with pytest.raises(ValueError):
        vn.egress_public("https://example.net/", [text])


@pytest.mark.parametrize(
    "lists, message",
    [
        ((["a.*.net"], [], []), '"a.*.net": a wildcard may only lead, as *.domain'),
        (([], ["ok.example", "*.net"], []), '"*.net" is too broad: name a domain, such as *.example.net'),
        (([], [], ["10.0.0.0/7"]), '"10.0.0.0/7": a range is /8 to /32 (IPv4) or /16 to /128 (IPv6)'),
        ((["x"], [" "], ["nope"]), "an empty host"),
    ],
)
def test_rules_refuse_the_first_bad_entry(lists, message):
    with pytest.raises(ValueError) as info:
        Rules(*lists)
    assert str(info.value) == message


# ---- egress_public ------------------------------------------------------------------------------

@pytest.mark.parametrize(
    "address, resolved, expected",
    [
        ("https://example.net:443/x", ["203.0.113.10"], (True, "example.net", "public")),
        ("https://example.net:8443/x", ["203.0.113.10"], (False, "", "research reads only the usual https port")),
        ("https://printer.local/", ["203.0.113.10"], (False, "printer.local", "not a public name")),
        ("https://db.internal./", ["203.0.113.10"], (False, "db.internal", "not a public name")),
        ("https://intranet/", ["203.0.113.10"], (False, "intranet", "not a public name")),
        ("https://EXAMPLE.net./", [], (False, "example.net", "the name does not resolve")),
        ("http://example.net/", ["203.0.113.10"], (False, "", "research reads only https pages")),
        ("https://u:p@example.net/", ["203.0.113.10"], (False, "", "an address carrying credentials")),
        ("https://203.0.113.10/", [], (False, "203.0.113.10", "research reads named sites, not addresses typed as numbers")),
        ("https://example.net/", ["10.1.2.3"], (False, "example.net", "it resolves into a private network (10.1.2.3)")),
        ("https://example.net/", ["0.0.0.0"], (False, "example.net", "it resolves to 0.0.0.0, an unspecified address")),
        ("https://example.net/", ["64:ff9b::cb00:710a"], (True, "example.net", "public")),  # NAT64 of a public address
        ("https://", [], (False, "", "not an address that can be read")),
    ],
)
def test_egress_public(address, resolved, expected):
    assert vn.egress_public(address, resolved) == expected


# ---- hostile addresses --------------------------------------------------------------------------

# Spellings of private or refused addresses typed as the host: research never reads them, and a
# listed entry naming them never makes them reachable.
HOSTILE_HOSTS = [
    "https://127.0.0.1/", "https://0177.0.0.1/", "https://0x7f.0.0.1/", "https://0x7f000001/", "https://2130706433/",
    "https://127.1/", "https://127.0.1/", "https://0/", "https://[::1]/", "https://[::ffff:127.0.0.1]/",
    "https://[::ffff:7f00:1]/", "https://[::127.0.0.1]/", "https://[64:ff9b::10.0.0.1]/", "https://[64:ff9b:1::a00:1]/",
    "https://[64:ff9b:1:a00:1::]/", "https://[2002:c0a8:101::1]/", "https://100.64.0.1/", "https://198.18.0.1/",
    "https://240.0.0.1/", "https://224.0.0.1/", "https://[ff02::1]/", "https://169.254.169.254/", "https://[fe80::1]/",
    "https://[fd00::1]/", "https://[fec0::1]/", "https://127。0。0。1/", "https://127．0．0．1/", "https://%31%32%37.0.0.1/",
    "https://127.0.0.1./", "https://0x7f.1./", "https://①②⑦.0.0.1/", "ssh://127.0.0.1/", "ssh://10.0.0.1./",
    "https://[::ffff:169.254.169.254]/", "https://example.net@127.0.0.1/", "https://user:pw@10.0.0.1/",
    "https://example.net%40127.0.0.1/",
]


@pytest.mark.parametrize("address", HOSTILE_HOSTS)
def test_hostile_hosts_never_pass(address):
    host = vn.egress_host(address)
    allowed, _, _ = vn.egress_public(address.replace("ssh:", "https:"), ["203.0.113.10"])
    assert not allowed
    # Listing the address itself still does not make it reachable.
    verdict = Rules([], [host or "example.net"], []).decide(address, [])
    assert verdict[0] is False, verdict


# Addresses a public name may resolve to that research must never reach, nor a listed name.
HOSTILE_RESOLVED = [
    "127.0.0.1", "127.255.255.254", "10.0.0.1", "172.16.0.1", "172.31.255.255", "192.168.0.1", "100.64.0.1",
    "100.127.255.255", "198.18.0.1", "198.19.255.255", "240.0.0.1", "224.0.0.251", "239.255.255.250",
    "255.255.255.255", "0.0.0.0", "169.254.169.254", "::1", "::", "::ffff:127.0.0.1", "::ffff:10.0.0.1",
    "::ffff:169.254.169.254", "::127.0.0.1", "::10.0.0.1", "64:ff9b::7f00:1", "64:ff9b::a9fe:a9fe",
    "64:ff9b:1::a00:1", "64:ff9b:1:a00:1::", "64:ff9b:1:a:0:100::", "2002:7f00:1::", "2002:a9fe:a9fe::1",
    "2002:c0a8:101::", "fc00::1", "fd12:3456::1", "fe80::1", "febf::1", "fec0::1", "ff02::1", "ff05::2",
]


@pytest.mark.parametrize("ip", HOSTILE_RESOLVED)
def test_hostile_resolutions_never_pass(ip):
    assert vn.egress_public("https://example.net/", [ip])[0] is False
    assert vn.egress_public("https://example.net/", ["203.0.113.10", ip])[0] is False
    assert Rules([], ["example.net"], []).decide("https://example.net/", [ip])[0] is False


@pytest.mark.parametrize("ip", ["203.0.113.10", "8.8.8.8", "2001:db8::1", "64:ff9b::808:808", "::ffff:8.8.8.8", "2002:808:808::1"])
def test_public_resolutions_pass(ip):
    assert vn.egress_public("https://example.net/", [ip]) == (True, "example.net", "public")


@pytest.mark.parametrize(
    "entry",
    ["*", "*.*", "*.com", "*.co", "*.1.2", "*.0x7f.1", "*.127.0.0.1", "*.[::1]", "a.*.net", "*a.net", "0.0.0.0/0",
     "::/0", "10.0.0.0/7", "::/15", "10.0.0.0/33", "10.0.0.0/-8", "10.0.0.0/", "10.0.0.0/+", "localhost/8", "*..net", " . "],
)
def test_validate_refuses_broad_or_broken_entries(entry):
    assert vn.egress_validate(entry) is not None


# ---- validate, hosts, ranges, loopback ----------------------------------------------------------

@pytest.mark.parametrize(
    "entry, expected",
    [
        ("*.net", '"*.net" is too broad: name a domain, such as *.example.net'),
        ("*.example.net", None),
        ("a.*.net", '"a.*.net": a wildcard may only lead, as *.domain'),
        ("10.0.0.0/7", '"10.0.0.0/7": a range is /8 to /32 (IPv4) or /16 to /128 (IPv6)'),
        ("10.0.0.0", None),
        ("  \u3000", "an empty host"),
        ("...", "an empty host"),
        ("exa mple", '"exa mple" is not a host name'),
        ('a"<b\\', '"a\\"<b\\\\" is not a host name'),
        ("*.exa mple", '"exa mple" is not a host name'),
        ("example.net:8080", None),
        ("user@example.net", None),
        ("[::1]", None),
        ("10.0.0.0/+24", None),
        ("10.0.0.0/008", None),
        ("10.0.0.0/256", '"10.0.0.0/256" is not a network range'),
        ("10.0.0/8", '"10.0.0/8" is not a network range'),
        (" 2001:db8::/32 ", None),
        ("2001:db8::/15", '"2001:db8::/15": a range is /8 to /32 (IPv4) or /16 to /128 (IPv6)'),
    ],
)
def test_validate(entry, expected):
    assert vn.egress_validate(entry) == expected


@pytest.mark.parametrize(
    "address, host",
    [
        ("https://Bücher.example/", "xn--bcher-kva.example"),
        ("not a url", None),
        ("https://EXAMPLE.net./", "example.net"),
        ("http://[::FFFF:A9FE:A9FE]:80/", "::ffff:169.254.169.254"),
        ("http://[2001:DB8:0:0:0:0:0:1]/", "2001:db8::1"),
        ("http://0x7f.1/", "127.0.0.1"),
        ("ssh://Router.Example../", "router.example"),
        ("mailto:someone@example.net", None),
        ("file:///etc/passwd", None),
        ("https://example。net/", "example.net"),
    ],
)
def test_egress_host(address, host):
    assert vn.egress_host(address) == host


@pytest.mark.parametrize(
    "ip, ranges, expected",
    [
        ("::ffff:10.1.2.3", ["10.0.0.0/8"], True),
        ("10.1.2.3", ["::/16"], False),
        (" 10.1.2.3\t", ["10.1.2.99/24"], True),  # the range's address is not masked
        ("10.1.3.3", ["10.1.2.99/24"], False),
        ("2001:db8::1", ["2001:db8::/32", "10.0.0.0/8"], True),
        ("10.0.0.1", [], False),
    ],
)
def test_ip_in_ranges(ip, ranges, expected):
    assert vn.ip_in_ranges(ip, ranges) is expected


def test_ip_in_ranges_errors():
    with pytest.raises(ValueError, match=r'^" 10\.0\.0\.x" is not an IP address$'):
        vn.ip_in_ranges(" 10.0.0.x", [])
    with pytest.raises(ValueError, match=r'^"10/8" is not a network range$'):
        vn.ip_in_ranges("10.0.0.1", ["10.0.0.0/8", "10/8"])


@pytest.mark.parametrize(
    "authority, expected",
    [
        ("LOCALHOST:8443", True), ("127.1.2.3", True), ("[::1]:80", True), ("[::ffff:127.0.0.1]", True),
        (" localhost ", True), ("2130706433", True), ("localhost/", False), ("user@localhost", False),
        ("localhost.", False), ("localhost:99999", False), ("", False), ("evil.example", False),
        ("127.0.0.1.evil.example", False), ("localhost#", False), ("local\thost", False), ("[::2]", False),
        ("a" * 271, False), ("10.0.0.1", False), ("localhost:80:80", False), ("[::1", False),
    ],
)
def test_loopback_authority(authority, expected):
    assert vn.egress_loopback_authority(authority) is expected


def test_docstrings_and_types():
    assert vn.EgressRules.decide.__doc__.startswith("(allowed, host, reason) for connecting")
    assert vn.egress_public.__doc__.endswith("(docs/STORE.md section 3).")
    assert vn.EgressRules.__text_signature__ == "(attached, listed, ranges)"
    assert vn.EgressRules.decide.__text_signature__ == "($self, address, resolved)"
    with pytest.raises(TypeError) as info:
        vn.egress_public("https://example.net/", "1.2.3.4")
    assert "while processing 'resolved'" in info.value.__notes__
    with pytest.raises(AttributeError):
        Rules([], [], []).extra = 1


# ---- the URL reading against ada-url and Node ---------------------------------------------------

def vectors_dir():
    env = os.environ.get("VOSTRELANE_VECTORS")
    return pathlib.Path(env) if env else pathlib.Path(__file__).resolve().parents[2].parent / "shared" / "vectors"


def url_inputs():
    inputs = list(HOSTILE_HOSTS) + ["https://Bücher.example/", "ssh://a@b/", "snmp://[::1]:161", "ws://x:81/", "http://a:0080/"]
    path = vectors_dir() / "wpt-url" / "urltestdata.json"
    if path.exists():
        inputs += [t["input"] for t in json.loads(path.read_text()) if isinstance(t, dict)
                   and t.get("base") is None and "relativeTo" not in t]
    # Texts that Python cannot pass on (lone surrogates) are no URLs here.
    return [i for i in dict.fromkeys(inputs) if not any(0xD800 <= ord(c) < 0xE000 for c in i)]


def expected_host(hostname):
    """The egress host from a WHATWG hostname."""
    if hostname.startswith("["):
        ip = ipaddress.IPv6Address(hostname[1:-1])
        return f"::ffff:{ip.ipv4_mapped}" if ip.ipv4_mapped else ip.compressed
    host = hostname.rstrip(".").lower().strip("[]")
    return host or None


def our_reading(url):
    """What the module reads of a URL, through its public functions."""
    verdict = vn.EgressRules([], [], []).decide(url, [])
    if verdict[2] == "not an address that can be read":
        return None
    return vn.egress_host(url)


def test_against_ada_url():
    differences = []
    for url in url_inputs():
        try:
            parsed = ada_url.parse_url(url)
        except ValueError:
            parsed = None
        ours = our_reading(url)
        theirs = None if parsed is None else expected_host(parsed["hostname"])
        if parsed is None and ours is None or (parsed is not None and ours == theirs):
            continue
        # Labels written as invalid Punycode: refused here, passed through by ada (fails closed).
        if parsed is not None and ours is None and "xn--" in url.lower():
            continue
        differences.append((url, ours, theirs))
    assert differences == []


@pytest.mark.skipif(shutil.which("node") is None, reason="no Node here")
def test_against_node():
    inputs = url_inputs()
    script = (
        "const inputs = JSON.parse(require('fs').readFileSync(0, 'utf8'));"
        "console.log(JSON.stringify(inputs.map(i => { try { const u = new URL(i);"
        " return [u.protocol, u.username !== '' || u.password !== '', u.hostname, u.port]; } catch { return null; } })));"
    )
    out = subprocess.run(["node", "-e", script], input=json.dumps(inputs), capture_output=True, text=True, check=True, timeout=60)
    differences = []
    for url, node in zip(inputs, json.loads(out.stdout)):
        verdict = vn.EgressRules([], [], []).decide(url, [])
        if node is None:
            if verdict[2] != "not an address that can be read":
                differences.append((url, "parsed", None))
            continue
        protocol, credentials, hostname, port = node
        if verdict[2] == "not an address that can be read":
            if "xn--" not in url.lower():
                differences.append((url, None, node))
            continue
        if verdict[2].endswith(": is not a protocol the platform speaks"):
            assert verdict[2] == protocol + " is not a protocol the platform speaks"
        elif credentials:
            assert verdict[2].startswith("an address carrying credentials"), url
        if vn.egress_host(url) != expected_host(hostname):
            differences.append((url, vn.egress_host(url), hostname))
        if protocol == "https:" and not credentials and expected_host(hostname):
            port_refused = vn.egress_public(url, ["203.0.113.10"])[2] == "research reads only the usual https port"
            assert port_refused == (port not in ("", "443")), url
    assert differences == []
