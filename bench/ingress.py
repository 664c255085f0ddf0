"""Ingress cleaning: ingress_clean against a Python implementation of the same rules (a
recursive walk with one compiled `re` class of the invisible characters), on two nested
JSON payloads of about 1 MB: random nesting of small containers, and event records."""
from __future__ import annotations

import json
import random
import re

import vostrelane_native as vn
from support.timing import alternating

INVISIBLE = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\x7f-\x9f\u00ad\u034f\u061c\u115f\u1160\u3164\uffa0\u180e"
                       "\u200b-\u200f\u202a-\u202e\u2060-\u2064\u2066-\u2069\ufe00-\ufe0f\ufeff\ufff9-\ufffc"
                       "\U000e0000-\U000e007f\U000e0100-\U000e01ef]")


def py_clean(value, depth=0):
    if depth >= 65:
        raise ValueError("the payload is nested too deeply to be read safely")
    if isinstance(value, str):
        cleaned, n = INVISIBLE.subn("", value)
        return (value, 0) if n == 0 else (cleaned, n)
    if isinstance(value, dict):
        out, total = {}, 0
        for k, v in value.items():
            if isinstance(k, str):
                k, n = py_clean(k, depth + 1)
                total += n
            v, n = py_clean(v, depth + 1)
            out[k] = v
            total += n
        return out, total
    if isinstance(value, (list, tuple)):
        out, total = [], 0
        for item in value:
            item, n = py_clean(item, depth + 1)
            out.append(item)
            total += n
        return out, total
    return value, 0


def records(size: int) -> object:
    """Event records as devices and monitoring send them: a dozen fields each,
    one nested object and one short list, with an invisible character in
    about 2% of the texts."""
    rng = random.Random(10)
    severities = ["info", "warning", "error", "critical"]
    words = ["interface", "ether1", "link", "down", "up", "BGP", "peer", "10.0.0.1", "Łódź", "café", "customer",
             "uplink", "flapping", "state", "changed", "to", "established", "timeout"]

    def text(lo, hi):
        s = " ".join(rng.choice(words) for _ in range(rng.randint(lo, hi)))
        return s + "\u200b" if rng.random() < 0.02 else s

    def record(i):
        return {
            "id": i, "device": f"core-rtr-{rng.randint(1, 40)}", "site": text(1, 3),
            "time": f"2026-12-15T{rng.randint(0, 23):02}:{rng.randint(0, 59):02}:00Z",
            "severity": rng.choice(severities), "topic": text(1, 2), "message": text(6, 16),
            "acknowledged": rng.random() < 0.5, "owner": None if rng.random() < 0.7 else text(1, 2),
            "interface": {"name": f"ether{rng.randint(1, 24)}", "comment": text(2, 6),
                          "rx": rng.randint(0, 10**9), "tx": rng.randint(0, 10**9)},
            "tags": [text(1, 1) for _ in range(rng.randint(0, 4))],
            "latency": rng.random() * 50,
        }

    items = []
    while len(json.dumps(items)) < size:
        items.extend(record(len(items) + i) for i in range(100))
    return {"events": items}


def payload(size: int) -> object:
    """Random nesting, up to six levels of small dicts and lists: the most
    containers a megabyte can hold, which every cleaner must copy."""
    rng = random.Random(9)
    words = ["router", "uplink", "ether1", "café", "Łódź", "10.0.0.1", "down", "up", "customer"]

    def text():
        s = " ".join(rng.choice(words) for _ in range(rng.randint(1, 6)))
        return s + "\u200b" if rng.random() < 0.02 else s

    def node(depth):
        if depth > 4 or rng.random() < 0.3:
            return rng.choice([text(), text(), rng.randint(0, 10**6), None, True, 1.5])
        if rng.random() < 0.5:
            return [node(depth + 1) for _ in range(rng.randint(1, 6))]
        return {text()[:12]: node(depth + 1) for _ in range(rng.randint(1, 6))}

    items = []
    while len(json.dumps(items)) < size:
        items.extend(node(0) for _ in range(200))
    return {"events": items}


def compare(name: str, data: object) -> None:
    assert vn.ingress_clean(data) == py_clean(data), "the peer disagrees"
    ours, peer = alternating(lambda: vn.ingress_clean(data), lambda: py_clean(data))
    size = len(json.dumps(data)) / 1e6
    print(f"ingress_clean, {size:.1f} MB of JSON ({name}): {ours * 1000:.1f} ms; Python peer: {peer * 1000:.1f} ms; "
          f"ratio {peer / ours:.1f}x (goal 10x)")


def main() -> None:
    compare("random nesting", json.loads(json.dumps(payload(1_000_000))))
    compare("event records", json.loads(json.dumps(records(1_000_000))))


if __name__ == "__main__":
    main()
