"""A real platform process for the benchmarks, started as the console starts it, and
signed in as its first owner."""
from __future__ import annotations

import os
import pathlib
import socket
import subprocess
import sys
import time

import httpx

PLATFORM = pathlib.Path(__file__).resolve().parents[2] / "platform"
PASSWORD = "correct horse battery staple"


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_healthy(url: str, seconds: float = 60) -> None:
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if httpx.get(url + "/api/health", timeout=1).status_code == 200:
                return
        except httpx.TransportError:
            pass
        time.sleep(0.1)
    raise SystemExit(f"{url} did not become healthy")


class Platform:
    def __init__(self, data_dir: pathlib.Path):
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        self.stop_file = data_dir / "runtime.stop"
        self.stop_file.unlink(missing_ok=True)
        env = dict(os.environ, VOSTRELANE_DATA_DIR=str(data_dir), PYTHONUTF8="1", PYTHONDONTWRITEBYTECODE="1")
        self.process = subprocess.Popen(
            [sys.executable, "-m", "app.cli", "local", "--port", str(self.port), "--stop-file", str(self.stop_file)],
            cwd=PLATFORM, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        )
        wait_healthy(self.url)

    def sign_in(self) -> dict[str, str]:
        owner = {"email": "owner@isp.example", "person": "Load Test", "password": PASSWORD}
        httpx.post(self.url + "/api/auth/setup", json=owner, timeout=60)
        r = httpx.post(self.url + "/api/auth/sign-in", json={"username": owner["email"], "password": PASSWORD}, timeout=60)
        r.raise_for_status()
        return {"Authorization": f"Bearer {r.json()['token']}"}

    def stop(self) -> None:
        self.stop_file.write_text("stop")
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
