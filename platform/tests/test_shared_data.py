"""One data folder, many hands: processes that start together, commands run
beside a running platform, and crowds of requests that all want to write."""
from __future__ import annotations

import sqlite3
import subprocess
import sys
import threading
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

from conftest import PLATFORM_DIR

PASSWORD = "correct horse battery staple"


def test_processes_started_together_share_one_folder(platform_process, data_dir):
    first, second = platform_process(), platform_process()
    for p in (first, second):
        assert '"status":"ok"' in p.wait_healthy(timeout=120).text
    codes = [
        subprocess.Popen([sys.executable, "-m", "app.cli", "setup-code"], cwd=PLATFORM_DIR, env=first.env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        for _ in range(3)
    ]
    finished = [c.communicate(timeout=120) + (c.returncode,) for c in codes]
    assert [code for _, _, code in finished] == [0, 0, 0], finished
    with sqlite3.connect(data_dir / "platform.sqlite3") as conn:
        assert conn.execute("SELECT count(*) FROM setup_codes").fetchone() == (1,)  # the last printed is the one
        assert conn.execute("SELECT count(*) FROM sites WHERE kind = 'data_centre'").fetchone() == (1,)  # seeded once


def test_a_crowd_of_sign_ups_neither_fails_nor_stalls_the_others(platform_process):
    p = platform_process(env={"VOSTRELANE_AUTH_SIGNUP": "1"})
    p.wait_healthy()
    assert p.api("POST", "/auth/setup", json={"email": "owner@isp.example", "person": "Owner", "password": PASSWORD}).status_code == 201
    token = p.api("POST", "/auth/sign-in", json={"username": "owner@isp.example", "password": PASSWORD}).json()["token"]

    def sign_up(i: int) -> int:
        body = {"email": f"person{i}@isp.example", "person": f"Person {i}", "password": PASSWORD}
        return p.api("POST", "/auth/sign-up", json=body).status_code

    done = threading.Event()

    def reads() -> Counter:
        statuses = Counter()
        while not done.is_set():  # the signed-in person goes on working meanwhile
            statuses[p.api("GET", "/auth/me", token).status_code] += 1
        return statuses

    with ThreadPoolExecutor(17) as pool:
        reading = pool.submit(reads)
        made = Counter(pool.map(sign_up, range(16)))
        done.set()
        read = reading.result()
    assert made == {201: 16}
    assert set(read) == {200}
