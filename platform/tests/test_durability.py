"""Nothing answered is lost: a platform killed with SIGKILL in the middle of
writing starts again on the same data with every acknowledged write there."""
from __future__ import annotations

import json
import random
import sqlite3
import threading
import time

import httpx

PASSWORD = "correct horse battery staple"


def test_a_killed_platform_keeps_every_acknowledged_write(platform_process, data_dir):
    first = platform_process()
    first.wait_healthy()
    base = first.url + "/api"
    owner = {"email": "owner@isp.example", "person": "Thandi Mokoena", "password": PASSWORD}
    assert httpx.post(base + "/auth/setup", json=owner, timeout=30).status_code == 201
    token = httpx.post(
        base + "/auth/sign-in", json={"username": owner["email"], "password": PASSWORD}, timeout=30
    ).json()["token"]
    auth = {"Authorization": f"Bearer {token}"}
    questions = [q["id"] for q in httpx.get(base + "/org/questions", headers=auth, timeout=10).json()]
    watches = [w["id"] for w in httpx.get(base + "/org/watches", headers=auth, timeout=10).json()["watches"]]
    notes = [n["id"] for n in httpx.get(base + "/org/watches", headers=auth, timeout=10).json()["notifications"]]
    writes = (
        [(f"/org/questions/{q}/answer", {"verdict": "yes"}) for q in questions]
        + [(f"/org/watches/{w}/stop", {}) for w in watches]
        + [("/org/notifications/read", {"ids": [n]}) for n in notes]
    )
    random.shuffle(writes)

    # Every write answered 2xx, as the writers saw it: the world's few, a
    # passkey challenge stored per call in a loop, sign-ins (each a session).
    acknowledged: list[str] = []
    challenges: list[str] = []
    tokens: list[str] = []
    first_answer = threading.Event()

    def world_writes(share: list[tuple[str, dict]]) -> None:
        with httpx.Client(timeout=30, headers=auth) as c:
            for path, body in share:
                try:
                    r = c.post(base + path, json=body)
                except httpx.TransportError:
                    return
                if r.is_success:
                    acknowledged.append(path + json.dumps(body))
                    first_answer.set()

    def challenge_loop() -> None:
        with httpx.Client(timeout=30) as c:
            while True:
                try:
                    r = c.post(base + "/auth/passkey/sign-in/options")
                except httpx.TransportError:
                    return
                if r.is_success:
                    challenges.append(r.json()["challenge_id"])
                    first_answer.set()

    def sign_ins() -> None:
        with httpx.Client(timeout=60) as c:
            while True:
                try:
                    r = c.post(base + "/auth/sign-in", json={"username": owner["email"], "password": PASSWORD})
                except httpx.TransportError:
                    return
                if r.status_code == 200:
                    tokens.append(r.json()["token"])

    writers = [threading.Thread(target=world_writes, args=(writes[i::2],)) for i in range(2)]
    writers += [threading.Thread(target=challenge_loop) for _ in range(2)]
    writers.append(threading.Thread(target=sign_ins))
    for w in writers:
        w.start()
    assert first_answer.wait(30), "no write was answered"
    time.sleep(random.uniform(0.2, 2.0))
    first.process.kill()  # SIGKILL: no handler runs, nothing is flushed on the way out
    first.process.wait()
    for w in writers:
        w.join(timeout=60)

    again = platform_process()
    assert '"status":"ok"' in again.wait_healthy().text
    base = again.url + "/api"
    with sqlite3.connect(data_dir / "platform.sqlite3") as conn:
        assert conn.execute("PRAGMA integrity_check").fetchone() == ("ok",)
        assert conn.execute("PRAGMA journal_mode").fetchone() == ("wal",)
        stored = {row[0] for row in conn.execute("SELECT id FROM webauthn_challenges")}
    assert challenges and set(challenges) <= stored
    with httpx.Client(timeout=10) as c:
        for t in tokens:
            assert c.get(base + "/auth/me", headers={"Authorization": f"Bearer {t}"}).status_code == 200
        open_questions = {q["id"] for q in c.get(base + "/org/questions", headers=auth).json()}
        org = c.get(base + "/org/watches", headers=auth).json()
    standing = {w["id"] for w in org["watches"]}
    read = {n["id"] for n in org["notifications"] if n["read"]}
    for write in acknowledged:
        path, body = write.split("{", 1)
        item = path.split("/")[3]
        if path.startswith("/org/questions/"):
            assert item not in open_questions, write
        elif path.startswith("/org/watches/"):
            assert item not in standing, write
        else:
            assert json.loads("{" + body)["ids"][0] in read, write
