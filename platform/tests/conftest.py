"""Fixtures of the platform suite: a fresh data folder, an app in-process, a real process."""
from __future__ import annotations

import os
import socket
import subprocess
import sys
import time
from pathlib import Path

import httpx
import pytest

PLATFORM_DIR = Path(__file__).resolve().parents[1]


@pytest.fixture
def data_dir(tmp_path, monkeypatch) -> Path:
    monkeypatch.setenv("VOSTRELANE_DATA_DIR", str(tmp_path / "data"))
    return tmp_path / "data"


@pytest.fixture
def client(data_dir, monkeypatch):
    """The app in-process on a migrated, seeded database, called as http://localhost
    (the server answers only to its own names) by a page of that origin."""
    from fastapi.testclient import TestClient

    from app import db, lifecycle, settings
    from app.server import create_app

    monkeypatch.setenv("VOSTRELANE_PAGE_ORIGINS", "http://localhost")
    s = settings.load()
    db.configure(s.database)
    lifecycle.prepare_database()
    with TestClient(create_app(s), base_url="http://localhost") as c:
        yield c


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Platform:
    """A platform started as the console starts it, as a real process."""

    def __init__(
        self, data_dir: Path, parent: int | None = None, env: dict[str, str] | None = None,
        entry: tuple[str, ...] = ("-m", "app.cli"),
    ):
        self.port = free_port()
        self.stop_file = data_dir / "runtime.stop"
        args = [sys.executable, *entry, "local", "--port", str(self.port), "--stop-file", str(self.stop_file)]
        if parent is not None:
            args += ["--parent", str(parent)]
        self.env = dict(os.environ, VOSTRELANE_DATA_DIR=str(data_dir), PYTHONUTF8="1", PYTHONDONTWRITEBYTECODE="1", **(env or {}))
        self.process = subprocess.Popen(
            args, cwd=PLATFORM_DIR, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE
        )
        self.url = f"http://127.0.0.1:{self.port}"

    def wait_healthy(self, timeout: float = 30) -> httpx.Response:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the platform ended with {self.process.returncode}")
            try:
                r = httpx.get(self.url + "/api/health", timeout=1)
                if r.status_code == 200:
                    return r
            except httpx.TransportError:
                pass
            time.sleep(0.1)
        raise AssertionError("the platform did not become healthy")

    def api(self, method: str, path: str, token: str | None = None, **kwargs) -> httpx.Response:
        """One call of /api{path}; `token` signs it."""
        headers = kwargs.pop("headers", {})
        if token:
            headers["Authorization"] = f"Bearer {token}"
        return httpx.request(method, self.url + "/api" + path, headers=headers, timeout=60, **kwargs)

    def cli(self, *args: str, input: str | None = None) -> subprocess.CompletedProcess:
        """A command of the platform's command line on the same data folder."""
        return subprocess.run(
            [sys.executable, "-m", "app.cli", *args], cwd=PLATFORM_DIR, env=self.env, input=input, text=True, capture_output=True
        )

    def close(self) -> None:
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


@pytest.fixture
def platform_process(data_dir):
    started: list[Platform] = []

    def start(**kwargs) -> Platform:
        p = Platform(data_dir, **kwargs)
        started.append(p)
        return p

    yield start
    for p in started:
        p.close()


OWNER_PASSWORD = "correct horse battery staple"


class Clock:
    """The platform's clock held still, moved only by the test."""

    def __init__(self, at: float):
        self.at = at

    def __call__(self) -> float:
        return self.at

    def advance(self, seconds: float) -> None:
        self.at += seconds


@pytest.fixture
def still_clock(monkeypatch) -> Clock:
    from app import clock

    held = Clock(float((int(time.time()) // 30 + 1) * 30 + 5))  # ahead of real time, 5 s into a code step
    monkeypatch.setattr(clock, "seconds", held)
    return held


def bearer(token: str) -> dict:
    return {"Authorization": f"Bearer {token}"}


def sign_in(client, username: str, password: str = OWNER_PASSWORD) -> dict:
    r = client.post("/api/auth/sign-in", json={"username": username, "password": password, "surface": "web"})
    assert r.status_code == 200, r.text
    return r.json()


@pytest.fixture
def owner_headers(client) -> dict:
    """The demo organisation's owner, signed in by password and just confirmed it is them."""
    r = client.post("/api/auth/setup", json={"email": "owner@isp.example", "person": "Thandi Mokoena", "password": OWNER_PASSWORD})
    assert r.status_code == 201, r.text
    headers = bearer(sign_in(client, "owner@isp.example")["token"])
    assert client.post("/api/auth/reauth", json={"password": OWNER_PASSWORD}, headers=headers).status_code == 204
    return headers
