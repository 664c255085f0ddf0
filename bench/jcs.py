"""Canonical JSON: jcs_canonicalize against the `rfc8785` package on one
document (10 MB by default; --mb to change). The peer has to parse the text
first (json.loads), so both do the same job: text in, canonical text out.

Times are the process's CPU time (as openssl speed counts), so other work on a
shared machine disturbs the figures less."""
from __future__ import annotations

import argparse
import json
import random
import time

import rfc8785

import vostrelane_native as vn


def document(megabytes: float) -> str:
    rng = random.Random(4953)
    sites = ["Pretoria", "Durban", "Cape Town", "Zürich", "Gqeberha"]
    records, size = [], 0
    while size < megabytes * 1_000_000:
        i = len(records)
        record = {
            "id": i, "name": f"router-{i}", "site": rng.choice(sites), "load": rng.random() * 100,
            "links": [rng.randint(0, 10**6) for _ in range(4)], "up": rng.random() < 0.9,
            "notes": None if rng.random() < 0.5 else "line\twith \"quotes\" and é",
            "geo": {"lon": rng.uniform(16, 33), "lat": rng.uniform(-35, -22)},
        }
        records.append(record)
        size += len(json.dumps(record)) + 2
    return json.dumps({"records": records, "count": len(records)}, indent=1)


def best(fn, rounds: int) -> float:
    times = []
    for _ in range(rounds):
        began = time.process_time()
        fn()
        times.append(time.process_time() - began)
    return min(times)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--mb", type=float, default=10.0, help="document size in MB (default 10)")
    args = parser.parse_args()
    text = document(args.mb)
    assert vn.jcs_canonicalize(text).encode() == rfc8785.dumps(json.loads(text))
    ours = best(lambda: vn.jcs_canonicalize(text), 5)
    peer = best(lambda: rfc8785.dumps(json.loads(text)), 2)
    parsed = json.loads(text)
    dumps_only = best(lambda: rfc8785.dumps(parsed), 2)
    mb = len(text.encode()) / 1e6
    print(f"jcs_canonicalize on {mb:.1f} MB: {ours * 1000:.0f} ms ({mb / ours:.0f} MB/s); "
          f"rfc8785 (json.loads + dumps): {peer * 1000:.0f} ms; ratio {peer / ours:.1f}x (peer time / ours; goal 20x)")
    print(f"  against rfc8785.dumps alone (parse not counted): {dumps_only / ours:.1f}x")


if __name__ == "__main__":
    main()
