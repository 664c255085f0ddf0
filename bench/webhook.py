"""Webhook intake: 2 KB JSON payloads posted to a real platform process by 16
kept-alive connections, each event checked (token by hash, size, depth,
invisible characters) and committed before it is answered. The peer is the same
stack's floor: an empty POST route of FastAPI on uvicorn with the platform's
options, fed the same requests. Both are measured in alternating rounds; the
figures are per second of the server's own processor time (one core), so the
load client beside it on the shared cores does not count. Goal: 1,000 payloads
a second per core."""
from __future__ import annotations

import json
import os
import pathlib
import subprocess
import sys
import tempfile

import httpx
from support.http_load import cpu_seconds, post_request, run
from support.platform_process import PLATFORM, Platform, free_port, wait_healthy

CLIENTS = 16
ROUND_SECONDS = float(os.environ.get("LOAD_SECONDS", "5"))
ROUNDS = 3
SECRET = "5f" * 24


def payload() -> bytes:
    """About 2 KB of an alarm as a monitoring tool posts it, with a few invisible characters."""
    event = {"alert": "link\u200b down", "host": "mdr-pop-r1", "severity": "major", "labels": {}, "history": []}
    n = 0
    while len(json.dumps(event).encode()) < 1950:
        event["labels"][f"label{n}"] = f"value {n} of the alarm"
        event["history"].append({"at": f"2026-12-16T05:{n % 60:02d}:00Z", "state": "firing"})
        n += 1
    return json.dumps(event).encode()


def measure(pid: int, port: int, request: bytes) -> tuple[int, float, float]:
    """Requests answered 200, the server's processor seconds and the wall seconds."""
    before = cpu_seconds(pid)
    statuses = run(port, request, CLIENTS, ROUND_SECONDS)
    used = cpu_seconds(pid) - before
    bad = [s for s in statuses if s != 200]
    if bad:
        raise SystemExit(f"{len(bad)} requests failed, first with {bad[0]}")
    return len(statuses), used, ROUND_SECONDS


def main() -> int:
    body = payload()
    with tempfile.TemporaryDirectory() as tmp:
        platform = Platform(pathlib.Path(tmp))
        peer_port = free_port()
        peer = subprocess.Popen([sys.executable, str(pathlib.Path(__file__).parent / "support" / "empty_post.py"),
                                 str(peer_port), str(PLATFORM)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            headers = platform.sign_in()
            r = httpx.post(platform.url + "/api/sources", headers=headers, timeout=30,
                           json={"name": "bench-hook", "kind": "webhook", "secrets": {"webhook_secret": SECRET},
                                 "why": "intake benchmark"})
            r.raise_for_status()
            wait_healthy(f"http://127.0.0.1:{peer_port}")
            auth = {"Authorization": f"Bearer {SECRET}"}
            ours_req = post_request(platform.port, "/api/sources/bench-hook/webhook", body, auth)
            peer_req = post_request(peer_port, "/api/sources/bench-hook/webhook", body, auth)
            best_ours = best_peer = 0.0
            wall_ours = 0.0
            for _ in range(ROUNDS):
                n, cpu, wall = measure(platform.process.pid, platform.port, ours_req)
                best_ours, wall_ours = max(best_ours, n / cpu), max(wall_ours, n / wall)
                n, cpu, wall = measure(peer.pid, peer_port, peer_req)
                best_peer = max(best_peer, n / cpu)
            kept = httpx.get(platform.url + "/api/sources", headers=headers, timeout=30).json()
            records = next(s["records"] for s in kept if s["id"] == "bench-hook")
        finally:
            platform.stop()
            peer.terminate()
            peer.wait()
    print(f"webhook intake, {len(body)}-byte payloads, {CLIENTS} connections: {best_ours:.0f} per processor second "
          f"(goal 1,000), {wall_ours:.0f}/s on the clock; {records} kept")
    print(f"empty POST route on the same stack: {best_peer:.0f} per processor second: "
          f"ratio ours / peer {best_ours / best_peer:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
