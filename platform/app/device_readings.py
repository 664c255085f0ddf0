"""The platform's reading of each router's menus, and the two questions asked of it:
did a written step read back as planned, and was the router changed since a step ran."""
from __future__ import annotations

import json
import sqlite3

import vostrelane_native as native

from app import clock


def read(conn: sqlite3.Connection, device_id: str, menu: str) -> list[dict]:
    row = conn.execute("SELECT rows FROM device_menus WHERE device_id = ? AND menu = ?", (device_id, menu)).fetchone()
    return json.loads(row["rows"]) if row else []


def menus(conn: sqlite3.Connection, device_id: str) -> dict[str, list[dict]]:
    return {
        r["menu"]: json.loads(r["rows"])
        for r in conn.execute("SELECT menu, rows FROM device_menus WHERE device_id = ? ORDER BY menu", (device_id,))
    }


def store(conn: sqlite3.Connection, device_id: str, menu: str, rows: list[dict]) -> None:
    conn.execute(
        "INSERT INTO device_menus (device_id, menu, rows, read_at) VALUES (?, ?, ?, ?)"
        " ON CONFLICT (device_id, menu) DO UPDATE SET rows = excluded.rows, read_at = excluded.read_at",
        (device_id, menu, json.dumps(rows), clock.iso(clock.now())),
    )


def _with_fields(rows: list[dict], item: str, fields: dict) -> list[dict]:
    out = []
    for row in rows:
        if row.get(".id") == item:
            row = {**row, **{k: v for k, v in fields.items() if v}}
            row = {k: v for k, v in row.items() if k not in fields or fields[k]}
        out.append(row)
    return out


def _added(conn: sqlite3.Connection, device_id: str, step: dict) -> list[str]:
    """Adds a step's row (an address-list entry) and reads it back; returns the fields that did not read back."""
    before = read(conn, device_id, step["menu"])
    item = "*" + format(max([int(r.get(".id", "*0")[1:], 16) for r in before if r.get(".id", "").startswith("*")] + [0]) + 1, "X")
    store(conn, device_id, step["menu"], [*before, {".id": item, **step["sets"]}])
    held = next((r for r in read(conn, device_id, step["menu"]) if r.get(".id") == item), {})
    return [n for n, value in step["sets"].items() if held.get(n) != value]


def write_step(conn: sqlite3.Connection, device_id: str, step: dict) -> list[str]:
    """Writes a step's fields to the reading and reads the menu back; returns the fields that did not read back."""
    if step.get("verb") == "add":
        return _added(conn, device_id, step)
    before = read(conn, device_id, step["menu"])
    store(conn, device_id, step["menu"], _with_fields(before, step["item"], step["sets"]))
    after = read(conn, device_id, step["menu"])
    seen = {
        f["field"]: f["after"]
        for change in native.config_diff(before, after, False)
        if change["id"] == step["item"]
        for f in change["fields"]
    }
    expected = {n: step["sets"].get(n) or None for n in step["sets"] if (step["previous"].get(n) or "") != (step["sets"].get(n) or "")}
    return [n for n, value in expected.items() if seen.get(n) != value]


def changed_since(conn: sqlite3.Connection, device_id: str, step: dict) -> list[str]:
    """The step's fields that the router no longer holds as the step set them."""
    rows = read(conn, device_id, step["menu"])
    current = next((r for r in rows if r.get(".id") == step["item"]), None)
    if current is None:
        return sorted(step["sets"])
    expected = {".id": step["item"], **{k: v for k, v in step["sets"].items() if v}}
    held = {".id": step["item"], **{k: current[k] for k in step["sets"] if current.get(k)}}
    return [f["field"] for change in native.config_diff([expected], [held], False) for f in change["fields"]]
