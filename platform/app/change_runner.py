"""The runner: takes changes approved here through applying, reading back and verifying,
one stage per tick, in the order their waits allow.

A router change is armed before it is applied: the router puts back what it held
`confirm_s` after arming unless the platform confirms the change. The platform
confirms once the router answers over its management path ("verifying by ping");
when it has not answered `verify_s` after the change, the change is left
unconfirmed and undoes itself (`compensating`), and the runner reads the router
back once the revert is due (`rolled_back`, or `needs_human` when it does not read
back as before)."""
from __future__ import annotations

import json
import logging
import sqlite3
import threading
from datetime import datetime

import vostrelane_native as native

from app import change_reach, clock, cloud_plans, device_readings, network_graph, ticker
from app.change_actions import trail

log = logging.getLogger("vostrelane.changes")

TICK_SECONDS = 1.0
ENGINE = "inlay"
FAILED = ("rejected", "expired", "refused", "rolled_back", "needs_human", "closed")


def _settings(conn: sqlite3.Connection) -> dict[str, str]:
    return {r["key"]: r["value"] for r in conn.execute("SELECT key, value FROM change_settings")}


def _seconds(settings: dict[str, str], key: str, default: int) -> int:
    try:
        return max(0, int(settings.get(key, default)))
    except ValueError:
        return default


def _since(conn: sqlite3.Connection, change_id: str, kind: str) -> float:
    """Seconds since the change's latest trail event of `kind` (none: it is due now)."""
    row = conn.execute("SELECT max(at) AS at FROM change_trail WHERE change_id = ? AND kind = ?", (change_id, kind)).fetchone()
    if row["at"] is None:
        return float("inf")
    return clock.seconds() - datetime.fromisoformat(row["at"].replace("Z", "+00:00")).timestamp()


def _minutes(seconds: int) -> str:
    minutes = round(seconds / 60)
    return f"{minutes} min" if minutes else f"{seconds} s"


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
    trail(conn, r["id"], "change_verifying", ENGINE)
    _set(conn, r["id"], "verifying")


def _answers(conn: sqlite3.Connection, r: sqlite3.Row) -> bool:
    """Verifying by ping: a router answers when its management path survives the change."""
    if r["target_kind"] != "device" or not r["scenario"]:
        return True
    return change_reach.manageable(network_graph.current(conn), json.loads(r["scenario"]), r["device_id"])


def _verify(conn: sqlite3.Connection, r: sqlite3.Row, verify_s: int, confirm_s: int) -> None:
    if _answers(conn, r):
        trail(conn, r["id"], "change_succeeded", ENGINE)
        _set(conn, r["id"], "committed", {"verified": True, "drafted": False, "not_read_back": [],
                                          "reasoning": "Applied, read back exactly and verified."})
        if r["target_kind"] == "cloud":
            cloud_plans.record_applied(conn, r["id"])
        return
    if _since(conn, r["id"], "change_verifying") < verify_s:
        return  # asked again on the next tick
    _set(conn, r["id"], "compensating", {
        "verified": False, "drafted": False, "not_read_back": [],
        "reasoning": f"The router did not answer within {_minutes(verify_s)} of the change, so it was not confirmed: "
                     f"it puts back what it held {_minutes(confirm_s)} after it was armed."})


def _compensate(conn: sqlite3.Connection, r: sqlite3.Row, confirm_s: int) -> None:
    if _since(conn, r["id"], "change_armed") < confirm_s:
        return  # the router's own revert is not due yet
    missing: list[str] = []
    if r["target_kind"] == "device":
        for step in reversed(json.loads(r["steps"])):
            back = {**step, "previous": step["sets"], "sets": {n: step["previous"].get(n, "") for n in step["sets"]}}
            missing += device_readings.write_step(conn, r["device_id"], back)
    if missing:
        trail(conn, r["id"], "change_failed", ENGINE)
        _set(conn, r["id"], "needs_human", {"verified": False, "drafted": False, "not_read_back": missing,
                                             "reasoning": "The router reverted the unconfirmed change, but does not read back as it was."})
        return
    trail(conn, r["id"], "change_rolled_back", ENGINE)
    _set(conn, r["id"], "rolled_back", {"verified": False, "drafted": False, "not_read_back": [],
                                         "reasoning": "Not confirmed, so the router put back what it held; it reads back as it was."})


def tick(conn: sqlite3.Connection) -> None:
    """Moves every change approved here on by one stage."""
    settings = _settings(conn)
    if settings.get("enabled", "1") != "1":
        return
    verify_s, confirm_s = _seconds(settings, "verify_s", 300), _seconds(settings, "confirm_s", 600)
    conn.execute("BEGIN IMMEDIATE")
    try:
        running = conn.execute(
            "SELECT * FROM changes WHERE run_requested_at IS NOT NULL"
            " AND status IN ('approved', 'applying', 'verifying', 'compensating') ORDER BY planned_at, id"
        ).fetchall()
        for r in running:
            if r["status"] == "applying":
                _apply(conn, r)
            elif r["status"] == "verifying":
                _verify(conn, r, verify_s, confirm_s)
            elif r["status"] == "compensating":
                _compensate(conn, r, confirm_s)
        for r in _start_order(conn, [r for r in running if r["status"] == "approved"]):
            _claim(conn, r)
        conn.execute("COMMIT")
    except Exception:
        conn.execute("ROLLBACK")
        raise


def start(stopped: threading.Event) -> threading.Thread:
    return ticker.start("change-runner", TICK_SECONDS, tick, stopped, log, "the change runner could not move changes on")
