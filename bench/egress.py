"""EgressRules.decide without DNS, against ada-url plus ipaddress doing the same checks in Python."""
import ipaddress
import time

import ada_url

import vostrelane_native as vn

ADDRESSES = [
    ("https://portal.isp.example/status", ["203.0.113.10"]),
    ("ssh://10.20.30.40/", []),
    ("https://[::ffff:169.254.169.254]/", []),
    ("http://monitor.partner.example:8080/x", ["198.51.100.7"]),
    ("https://api.vendor.example/v1", ["203.0.113.99", "192.168.1.5"]),
    ("snmp://10.1.1.1:161", []),
]
ATTACHED, LISTED, RANGES = ["portal.isp.example", "*.noc.isp.example"], ["*.vendor.example", "monitor.partner.example"], ["10.0.0.0/8", "2001:db8::/32"]

PRIVATE = [ipaddress.ip_network(n) for n in ("10.0.0.0/8", "127.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "100.64.0.0/10", "fc00::/7", "::1/128")]
REFUSED = [ipaddress.ip_network(n) for n in ("0.0.0.0/8", "224.0.0.0/4", "255.255.255.255/32", "169.254.0.0/16", "::/128", "ff00::/8", "fe80::/10")]


def python_decide(address, resolved):
    """The peer: the same steps with ada-url and ipaddress."""
    ips = [ipaddress.ip_address(r) for r in resolved]
    try:
        url = ada_url.parse_url(address)
    except ValueError:
        return (False, "", "not an address that can be read")
    scheme = url["protocol"][:-1]
    if scheme not in ("http", "https", "imap", "imaps", "smtp", "smtps", "snmp", "icmp", "ssh", "wss"):
        return (False, "", scheme + ": is not a protocol the platform speaks")
    if url["username"] or url["password"]:
        return (False, "", "credentials")
    host = url["hostname"].rstrip(".").lower().strip("[]")
    try:
        ip = ipaddress.ip_address(host)
    except ValueError:
        ip = None
    if ip is not None:
        probe = ip.ipv4_mapped if getattr(ip, "ipv4_mapped", None) else ip
        if any(probe in n for n in REFUSED):
            return (False, host, "refused")
        attached = host in ATTACHED or any(probe in ipaddress.ip_network(r, strict=False) for r in RANGES if ipaddress.ip_network(r, strict=False).version == probe.version)
        listed = host in LISTED
        if not attached and not listed:
            return (False, host, "not attached")
        if not attached and scheme == "http":
            return (False, host, "plain http")
        return (True, host, "attached" if attached else "listed")
    attached = host in ATTACHED or any(host.endswith("." + e[2:]) for e in ATTACHED if e.startswith("*."))
    listed = not attached and (host in LISTED or any(host.endswith("." + e[2:]) for e in LISTED if e.startswith("*.")))
    if not attached and not listed:
        return (False, host, "not attached or listed")
    if listed and scheme == "http":
        return (False, host, "plain http")
    for r in ips:
        if any(r in n for n in REFUSED):
            return (False, host, "refused")
        if listed and any(r in n for n in PRIVATE):
            return (False, host, "private")
    return (True, host, "attached" if attached else "listed")


def per_call(fn, rounds):
    start = time.perf_counter()
    for _ in range(rounds):
        for address, resolved in ADDRESSES:
            fn(address, resolved)
    return (time.perf_counter() - start) / (rounds * len(ADDRESSES))


def main():
    rules = vn.EgressRules(ATTACHED, LISTED, RANGES)
    for address, resolved in ADDRESSES:
        assert rules.decide(address, resolved)[0] == python_decide(address, resolved)[0], address
    ours = min(per_call(rules.decide, 5000) for _ in range(3))
    peer = min(per_call(python_decide, 500) for _ in range(3))
    print(f"decide: vostrelane {ours * 1e6:6.2f} us per address   ada-url + ipaddress {peer * 1e6:6.2f} us"
          f"   ratio {peer / ours:5.1f}x")


if __name__ == "__main__":
    main()
