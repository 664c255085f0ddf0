"""Log patterns, read from the raw syslog lines the devices sent: each line is parsed, its
message reduced to a shape and keyed. A shape's reading in force is the latest person's, else
the model's when it is sure enough; otherwise the pattern waits for a person."""
from __future__ import annotations

import sqlite3
import threading
from dataclasses import dataclass, field

import vostrelane_native as native

SURE = 0.8  # the model's confidence from which its reading is applied without a person

STATES = ("raise", "clear", "info")
EVENT_TYPES = ("communications", "quality_of_service", "environmental", "equipment", "processing_error",
               "trouble_report", "security", "unknown")
SEVERITIES = ("critical", "major", "minor", "warning", "indeterminate")
IMPACTS = ("unavailable", "at_risk", "degraded", "none", "unknown")
SCOPES = ("device", "port", "adjacency", "site")


@dataclass
class Shape:
    shape: str
    lines: int = 0
    last_at: str = ""
    hosts: set[str] = field(default_factory=set)
    example: str = ""


def key_of(message: str) -> tuple[str, str]:
    shaped = native.shape(message)
    return native.shape_key(shaped), shaped


class _Reader:
    """The shapes of every line read so far, per database; new lines are read on top."""

    def __init__(self) -> None:
        self.lock = threading.Lock()
        self.by_db: dict[str, tuple[int, dict[str, Shape]]] = {}

    def shapes(self, conn: sqlite3.Connection) -> dict[str, Shape]:
        db = conn.execute("PRAGMA database_list").fetchone()[2]
        with self.lock:
            last, shapes = self.by_db.get(db, (0, {}))
            newest = conn.execute("SELECT COALESCE(MAX(id), 0) FROM syslog_lines").fetchone()[0]
            if newest < last:  # the table was emptied: read it again
                last, shapes = 0, {}
            cursor = conn.cursor()
            cursor.row_factory = None
            for line_id, line, at in cursor.execute(
                "SELECT id, line, received_at FROM syslog_lines WHERE id > ? ORDER BY id", (last,)
            ):
                parsed = native.syslog_parse(line)
                key, shaped = key_of(parsed["message"])
                found = shapes.setdefault(key, Shape(shaped, example=parsed["message"]))
                found.lines += 1
                found.last_at = max(found.last_at, at)
                if parsed["hostname"]:
                    found.hosts.add(parsed["hostname"])
                last = line_id
            self.by_db[db] = (last, shapes)
            return shapes


reader = _Reader()


def _reading(r: sqlite3.Row) -> dict:
    return {
        "state": r["state"], "event_type": r["event_type"], "probable_cause": r["probable_cause"],
        "severity": r["severity"], "impact": r["impact"], "scope": r["scope"], "confidence": r["confidence"],
        "explanation": r["explanation"], "by": r["by"], "at": r["at"],
    }


def readings(conn: sqlite3.Connection) -> dict[str, list[sqlite3.Row]]:
    found: dict[str, list[sqlite3.Row]] = {}
    for r in conn.execute("SELECT * FROM pattern_readings ORDER BY at DESC, id DESC"):
        found.setdefault(r["shape_key"], []).append(r)
    return found


def in_force(read: list[sqlite3.Row]) -> sqlite3.Row | None:
    """The reading applied: the latest person's, else the model's latest when it is sure enough."""
    person = next((r for r in read if not r["by_model"]), None)
    if person is not None:
        return person
    model = next((r for r in read if r["by_model"]), None)
    return model if model is not None and (model["confidence"] or 0) >= SURE else None


def waiting(read: list[sqlite3.Row]) -> bool:
    return in_force(read) is None


def waiting_count(conn: sqlite3.Connection) -> int:
    """Patterns that wait for a person: the badge of what was learned."""
    read = readings(conn)
    return sum(waiting(read.get(key, [])) for key in reader.shapes(conn))


def patterns(conn: sqlite3.Connection) -> list[dict]:
    read = readings(conn)
    found: list[dict] = []
    for key, s in reader.shapes(conn).items():
        mine = read.get(key, [])
        applied = in_force(mine)
        model = next((r for r in mine if r["by_model"]), None)
        shown = applied if applied is not None else model
        latest: dict[str, sqlite3.Row] = {}
        for r in mine:
            latest.setdefault(r["by"], r)
        found.append({
            "shape_key": key, "shape": s.shape, "example": s.example, "lines": s.lines, "seen_at": s.last_at,
            "hosts": sorted(s.hosts), "waiting_for_a_person": applied is None,
            "applied": _reading(applied) if applied is not None else None,
            "model_suggested": _reading(model) if model is not None else None,
            # Everyone else's latest reading, beside the one shown.
            "said": [{"reading": _reading(r)} for r in latest.values() if shown is None or r["id"] != shown["id"]],
        })
    found.sort(key=lambda p: str(p["seen_at"]), reverse=True)
    found.sort(key=lambda p: not p["waiting_for_a_person"])  # stable: waiting first, each newest first
    return found
