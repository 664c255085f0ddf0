"""The platform under the wall's and the desk's polls: a real platform process,
signed in, and 32 concurrent clients polling /console/overview,
/console/cases?hours=72, /work/cases?state=open&size=50 and /inlay/changes for
LOAD_SECONDS (30 by default). Prints requests per second, p50, p99 and errors.
Then the overview alone on the demo world and, served beside it, on a copy
with 10,000 resolved and 200 open cases more, asked in alternation; the ratio
of their best times stays near 1, since the overview reads a fixed number of
queries."""
from __future__ import annotations

import asyncio
import os
import pathlib
import sqlite3
import sys
import tempfile
import time

import httpx
from support.platform_process import PLATFORM, Platform

sys.path.insert(0, str(PLATFORM))

from app import many_cases  # noqa: E402

CLIENTS = 32
SECONDS = float(os.environ.get("LOAD_SECONDS", "30"))
POLLS = ["/api/console/overview", "/api/console/cases?hours=72", "/api/work/cases?state=open&size=50", "/api/inlay/changes"]


def served(url: str, headers: dict[str, str]) -> list[str]:
    """The polls this platform serves; a screen's route that has not landed yet is left out."""
    found = []
    for path in POLLS:
        status = httpx.get(url + path, headers=headers, timeout=30).status_code
        if status == 404:
            print(f"  {path} is not served here: left out")
        elif status != 200:
            raise SystemExit(f"{path} answers {status}")
        else:
            found.append(path)
    return found


async def poll(client: httpx.AsyncClient, polls: list[str], offset: int, until: float, latencies: list[float],
               errors: list[str]) -> None:
    i = offset
    while time.perf_counter() < until:
        path = polls[i % len(polls)]
        i += 1
        began = time.perf_counter()
        try:
            r = await client.get(path)
            if r.status_code != 200:
                errors.append(f"{path}: {r.status_code}")
        except httpx.HTTPError as exc:
            errors.append(f"{path}: {type(exc).__name__}")
        latencies.append(time.perf_counter() - began)


async def load(url: str, headers: dict[str, str], polls: list[str]) -> tuple[list[float], list[str], float]:
    latencies: list[float] = []
    errors: list[str] = []
    limits = httpx.Limits(max_connections=CLIENTS, max_keepalive_connections=CLIENTS)
    async with httpx.AsyncClient(base_url=url, headers=headers, limits=limits, timeout=30) as client:
        began = time.perf_counter()
        until = began + SECONDS
        await asyncio.gather(*(poll(client, polls, n, until, latencies, errors) for n in range(CLIENTS)))
        return latencies, errors, time.perf_counter() - began


def percentile(values: list[float], p: float) -> float:
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))]


def overview_best(demo: tuple[str, dict[str, str]], busy: tuple[str, dict[str, str]], rounds: int = 60) -> tuple[float, float]:
    """The best time of /console/overview on each platform, asked in alternation so that
    load from other work falls on both alike."""
    best = [float("inf"), float("inf")]
    with httpx.Client(timeout=30) as c:
        for _ in range(rounds):
            for i, (url, headers) in enumerate((demo, busy)):
                began = time.perf_counter()
                c.get(url + "/api/console/overview", headers=headers).raise_for_status()
                best[i] = min(best[i], time.perf_counter() - began)
    return best[0], best[1]


def main() -> int:
    with tempfile.TemporaryDirectory() as tmp:
        demo_dir, busy_dir = pathlib.Path(tmp) / "demo", pathlib.Path(tmp) / "busy"
        demo = Platform(demo_dir)
        busy = None
        try:
            headers = demo.sign_in()
            latencies, errors, took = asyncio.run(load(demo.url, headers, served(demo.url, headers)))
            rps = len(latencies) / took
            print(f"{CLIENTS} clients, {took:.0f} s: {rps:.0f} requests/s, p50 {percentile(latencies, 0.5) * 1000:.0f} ms, "
                  f"p99 {percentile(latencies, 0.99) * 1000:.0f} ms, {len(errors)} errors "
                  "(goal: 0 errors, p99 under 250 ms)")
            for e in sorted(set(errors))[:5]:
                print("  error:", e)

            # A copy of the same world with many more cases, served beside it.
            busy_dir.mkdir()
            with sqlite3.connect(demo_dir / "platform.sqlite3") as source, \
                    sqlite3.connect(busy_dir / "platform.sqlite3") as copy:
                source.backup(copy)
                many_cases.add(copy, resolved=10_000, open_=200)
            busy = Platform(busy_dir)
            plain, crowded = overview_best((demo.url, headers), (busy.url, busy.sign_in()))
        finally:
            demo.stop()
            if busy:
                busy.stop()
        print(f"/console/overview, best of 60: demo world {plain * 1000:.1f} ms, with 10,000 resolved and 200 open "
              f"cases more {crowded * 1000:.1f} ms: ratio {crowded / plain:.2f} (goal: near 1)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
