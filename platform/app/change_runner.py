"""The runner: takes changes approved here through applying, reading back and verifying,
one stage per tick, in the order their waits allow."""
from __future__ import annotations

import json
import logging
import sqlite3
import threading

import vostrelane_native as native

from app import cloud_plans, db, device_readings
from app.change_actions import trail
from app.state import readiness

log = logging.getLogger("vostrelane.changes")

TICK_SECONDS = 1.0
ENGINE = "inlay"
FAILED = ("rejected", "expired", "refused", "rolled_back", "needs_human", "closed")


def _enabled(conn: sqlite3.Connection) -> bool:
    row = conn.execute("SELECT value FROM change_settings WHERE key = 'enabled'").fetchone()
    return row is None or row["value"] == "1"


def _set(conn: sqlite3.Connection, change_id: str, status: str, outcome: dict | None = None, result: str | None = None) -> None:
    conn.execute(
        "UPDATE changes SET status = ?, outcome = COALESCE(?, outcome), result = COALESCE(?, result) WHERE id = ?",
        (status, json.dumps(outcome) if outcome is not None else None, result, change_id),
    )


def _start_order(conn: sqlite3.Connection, approved: list[sqlite3.Row]) -> list[sqlite3.Row]:
    """The approved changes that may start now, in an order that keeps every wait."""
    ids = [r["id"] for r in approved]
    waits = {i: [w["waits_for"] for w in conn.execute("SELECT waits_for FROM change_waits WHERE change_id = ?", (i,))]
             for i in ids}
    try:
        order = native.change_order(ids, [[w for w in waits[i] if w in waits] for i in ids])
    except ValueError as exc:
        for r in approved:
            _set(conn, r["id"], "refused", result=f"It could not be ordered: {exc}.")
        return []
    by_id = {r["id"]: r for r in approved}
    ready = []
    for change_id in order:
        states = [conn.execute("SELECT status FROM changes WHERE id = ?", (w,)).fetchone()["status"] for w in waits[change_id]]
        if any(s in FAILED for s in states):
            _set(conn, change_id, "refused", result="A change it waits for did not succeed, so it was not applied.")
        elif all(s == "committed" for s in states):
            ready.append(by_id[change_id])
    return ready


def _claim(conn: sqlite3.Connection, r: sqlite3.Row) -> None:
    trail(conn, r["id"], "change_claimed", ENGINE)
    steps = json.loads(r["steps"])
    if r["write_mode"] != "live":
        calls = [s.get("command") for s in steps if s.get("command")]
        _set(conn, r["id"], "drafted", {"drafted": True, "verified": None, "not_read_back": [],
                                         "reasoning": "Draft mode: recorded with the exact calls, nothing was sent: "
                                         + "; ".join(calls)})
        return
    trail(conn, r["id"], "change_armed", ENGINE)
    _set(conn, r["id"], "applying")


def _apply(conn: sqlite3.Connection, r: sqlite3.Row) -> None:
    missing: list[str] = []
    if r["target_kind"] == "device":
        for step in json.loads(r["steps"]):
            missing += device_readings.write_step(conn, r["device_id"], step)
    trail(conn, r["id"], "change_step", ENGINE)
    if missing:
        trail(conn, r["id"], "change_failed", ENGINE)
        _set(conn, r["id"], "needs_human", {"verified": False, "drafted": False, "not_read_back": missing,
                                             "reasoning": "The router did not read back as planned."})
        return
    _set(conn, r["id"], "verifying")


def _verify(conn: sqlite3.Connection, r: sqlite3.Row) -> None:
    trail(conn, r["id"], "change_verifying", ENGINE)
    trail(conn, r["id"], "change_succeeded", ENGINE)
    _set(conn, r["id"], "committed", {"verified": True, "drafted": False, "not_read_back": [],
                                      "reasoning": "Applied, read back exactly and verified."})
    if r["target_kind"] == "cloud":
        cloud_plans.record_applied(conn, r["id"])


def tick(conn: sqlite3.Connection) -> None:
    """Moves every change approved here on by one stage."""
    if not _enabled(conn):
        return
    conn.execute("BEGIN IMMEDIATE")
    try:
        running = conn.execute(
            "SELECT * FROM changes WHERE run_requested_at IS NOT NULL AND status IN ('approved', 'applying', 'verifying')"
            " ORDER BY planned_at, id"
        ).fetchall()
        for r in running:
            if r["status"] == "applying":
                _apply(conn, r)
            elif r["status"] == "verifying":
                _verify(conn, r)
        for r in _start_order(conn, [r for r in running if r["status"] == "approved"]):
            _claim(conn, r)
        conn.execute("COMMIT")
    except Exception:
        conn.execute("ROLLBACK")
        raise


def start(stopped: threading.Event) -> threading.Thread:
    def loop() -> None:
        while not stopped.wait(TICK_SECONDS):
            if not readiness.ready:
                continue
            conn = db.connect()
            try:
                tick(conn)
            except Exception:
                log.exception("the change runner could not move changes on")
            finally:
                conn.close()

    thread = threading.Thread(target=loop, name="change-runner", daemon=True)
    thread.start()
    return thread
