"""Judging an outside address an administrator typed, before it is kept and before
each connection: the entry's host must be a valid one, then the module decides
with the platform's own DNS answer for it."""
from __future__ import annotations

import concurrent.futures
import socket
from collections.abc import Sequence

import vostrelane_native as native
from fastapi import HTTPException

DNS_SECONDS = 3.0

_pool = concurrent.futures.ThreadPoolExecutor(max_workers=2, thread_name_prefix="dns")


def _lookup(host: str) -> list[str]:
    answers = socket.getaddrinfo(host, None, proto=socket.IPPROTO_TCP)
    seen: list[str] = []
    for *_, address in answers:
        ip = str(address[0]).split("%", 1)[0]
        if ip not in seen:
            seen.append(ip)
    return seen


def resolve(host: str) -> list[str]:
    """The addresses a name resolves to, or none when it does not within the deadline."""
    try:
        return _pool.submit(_lookup, host).result(timeout=DNS_SECONDS)
    except (OSError, UnicodeError, concurrent.futures.TimeoutError):
        return []


def refusal(url: str, *, attached: Sequence[str] = (), listed: Sequence[str] = (), ranges: Sequence[str] = ()) -> str | None:
    """Why the platform may not reach `url`, or None when it may."""
    host = native.egress_host(url)
    if host is not None:
        if why := native.egress_validate(host):
            return why
    rules = native.EgressRules([*attached, *([host] if host else [])], list(listed), list(ranges))
    literal = host is not None and _is_ip(host)
    resolved = [] if host is None or literal else resolve(host)
    allowed, _, reason = rules.decide(url, resolved)
    return None if allowed else reason


def judge(url: str) -> None:
    """Refuses with 422 and the reason when the platform may not reach `url`."""
    if why := refusal(url):
        raise HTTPException(422, why)


def judge_public(url: str) -> None:
    """For a public web page read in research."""
    host = native.egress_host(url)
    resolved = [] if host is None or _is_ip(host) else resolve(host)
    allowed, _, reason = native.egress_public(url, resolved)
    if not allowed:
        raise HTTPException(422, reason)


def host_url(host: str, scheme: str = "https") -> str:
    """A typed host (an address, a name, maybe a port) as the address it is reached at."""
    host = host.strip()
    if host.count(":") > 1 and not host.startswith("["):
        host = f"[{host}]"
    return f"{scheme}://{host}/"


def _is_ip(host: str) -> bool:
    try:
        socket.inet_pton(socket.AF_INET6 if ":" in host else socket.AF_INET, host)
    except OSError:
        return False
    return True
