"""Keeping what receiving sources post: one writer thread with one connection,
committing the events that arrived together in one transaction.

A webhook is answered only once its event is committed. Opening a connection per
event (and closing it, which checkpoints the journal) cost most of an event's
time, and many writers at once would wait on each other's locks; a single writer
does neither. The token, the source's standing and the payload are checked
inside the same transaction that keeps the event, so a source detached a moment
before keeps nothing. The thread ends after a few idle seconds and starts again
with the next event."""
from __future__ import annotations

import asyncio
import hashlib
import hmac
import json
import queue
import sqlite3
import threading
from dataclasses import dataclass
from typing import Any

from fastapi import HTTPException

from app import clock, db, payloads

# Events kept in one transaction at most; a burst larger than this commits in steps.
BATCH = 256
IDLE_SECONDS = 5.0
_NO_TOKEN = b"\0" * 32


def token_hash(token: str) -> bytes:
    return hashlib.sha256(token.encode("utf-8")).digest()


@dataclass
class _Event:
    source: str
    presented: bytes  # SHA-256 of the bearer token sent
    body: bytes
    loop: asyncio.AbstractEventLoop
    future: asyncio.Future


class EventIntake:
    def __init__(self) -> None:
        self._queue: queue.SimpleQueue[_Event] = queue.SimpleQueue()
        self._lock = threading.Lock()
        self._thread: threading.Thread | None = None

    async def keep(self, source: str, presented: bytes, body: bytes) -> dict:
        """Keeps one posted payload; answers {received, removed} or raises its refusal."""
        loop = asyncio.get_running_loop()
        event = _Event(source, presented, body, loop, loop.create_future())
        with self._lock:
            self._queue.put(event)
            if self._thread is None:
                self._thread = threading.Thread(target=self._run, name="event-intake", daemon=True)
                self._thread.start()
        return await event.future

    def _run(self) -> None:
        conn = db.connect()
        try:
            while True:
                try:
                    first = self._queue.get(timeout=IDLE_SECONDS)
                except queue.Empty:
                    with self._lock:
                        if self._queue.empty():
                            self._thread = None
                            return
                    continue
                batch = [first]
                while len(batch) < BATCH:
                    try:
                        batch.append(self._queue.get_nowait())
                    except queue.Empty:
                        break
                _settle(batch, _keep_batch(conn, batch))
        finally:
            conn.close()


def _keep_batch(conn: sqlite3.Connection, batch: list[_Event]) -> list[tuple[bool, Any]]:
    """Each event's answer or refusal; a failed commit refuses every one."""
    outcomes: list[tuple[bool, Any]] = []
    try:
        conn.execute("BEGIN IMMEDIATE")
        sources: dict[str, sqlite3.Row | None] = {}
        for event in batch:
            try:
                outcomes.append((True, _keep_one(conn, sources, event)))
            except HTTPException as refusal:
                outcomes.append((False, refusal))
            except sqlite3.Error as exc:
                if not conn.in_transaction:  # SQLite gave the whole transaction up
                    raise
                outcomes.append((False, exc))
        conn.execute("COMMIT")
        return outcomes
    except Exception as exc:  # noqa: BLE001 - handed to every waiting request
        if conn.in_transaction:
            conn.execute("ROLLBACK")
        return [(False, exc)] * len(batch)


def _keep_one(conn: sqlite3.Connection, sources: dict[str, sqlite3.Row | None], event: _Event) -> dict:
    if event.source not in sources:
        sources[event.source] = conn.execute(
            "SELECT enabled, webhook_secret_hash FROM sources WHERE name = ?", (event.source,)
        ).fetchone()
    row = sources[event.source]
    expected = row["webhook_secret_hash"] if row is not None else None
    # Compared in constant time; an unknown source is refused the same way as a wrong token.
    if not hmac.compare_digest(event.presented, expected or _NO_TOKEN) or expected is None:
        raise HTTPException(401, "That is not this webhook's token.")
    if not row["enabled"]:
        raise HTTPException(403, "This connection is detached: nothing it sends is kept.")
    cleaned, removed = payloads.clean(payloads.parse(event.body))
    conn.execute(
        "INSERT INTO source_events (source, at, payload, removed) VALUES (?, ?, ?, ?)",
        (event.source, clock.iso(clock.now()), json.dumps(cleaned, ensure_ascii=False), removed),
    )
    return {"received": 1, "removed": removed}


def _settle(batch: list[_Event], outcomes: list[tuple[bool, Any]]) -> None:
    """Hands each request its outcome, with one wake-up per event loop."""
    by_loop: dict[asyncio.AbstractEventLoop, list[tuple[asyncio.Future, bool, Any]]] = {}
    for event, (ok, value) in zip(batch, outcomes):
        by_loop.setdefault(event.loop, []).append((event.future, ok, value))
    for loop, settled in by_loop.items():
        try:
            loop.call_soon_threadsafe(_resolve, settled)
        except RuntimeError:  # that loop has closed: nobody waits any more
            pass


def _resolve(settled: list[tuple[asyncio.Future, bool, Any]]) -> None:
    for future, ok, value in settled:
        if future.done():  # the request went away meanwhile
            continue
        if ok:
            future.set_result(value)
        else:
            future.set_exception(value)
