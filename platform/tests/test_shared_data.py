"""One data folder, many hands: processes that start together, commands run
beside a running platform, and crowds of requests that all want to write."""
from __future__ import annotations

import sqlite3
import subprocess
import sys
import threading
import time
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

from conftest import PLATFORM_DIR

PASSWORD = "correct horse battery staple"


# Starts a command of the platform's command line once every process of the
# test has loaded its code, so they all reach the database at one moment.
AT_ONCE = """
import pathlib, sys, time
from app import cli
folder = pathlib.Path(sys.argv[1])
(folder / f"ready-{sys.argv[2]}").touch()
while not (folder / "go").exists():
    time.sleep(0.005)
sys.exit(cli.main(sys.argv[3:]))
"""


def test_processes_started_together_share_one_folder(platform_process, data_dir, tmp_path):
    # Two platforms and three commands at once on a folder that holds nothing yet.
    at_once = lambda name: ("-c", AT_ONCE, str(tmp_path), name)  # noqa: E731
    platforms = [platform_process(entry=at_once(f"platform-{i}")) for i in range(2)]
    commands = [
        subprocess.Popen([sys.executable, *at_once(f"command-{i}"), "setup-code"], cwd=PLATFORM_DIR, env=platforms[0].env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        for i in range(3)
    ]
    while len(list(tmp_path.glob("ready-*"))) < 5:
        assert all(p.process.poll() is None for p in platforms)
        time.sleep(0.01)
    (tmp_path / "go").touch()
    finished = [c.communicate(timeout=300) + (c.returncode,) for c in commands]
    assert [code for _, _, code in finished] == [0, 0, 0], finished
    for p in platforms:
        assert '"status":"ok"' in p.wait_healthy(timeout=120).text
    with sqlite3.connect(data_dir / "platform.sqlite3") as conn:
        assert conn.execute("SELECT count(*) FROM setup_codes").fetchone() == (1,)  # one code stands: the last printed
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

    with ThreadPoolExecutor(25) as pool:
        reading = pool.submit(reads)
        made = Counter(pool.map(sign_up, range(24)))
        done.set()
        read = reading.result()
    assert made == {201: 24}
    assert set(read) == {200}
