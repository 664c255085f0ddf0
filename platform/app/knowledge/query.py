"""Narrowing a list: search by any name, filters "attr:op:value", sorting and pages."""
from __future__ import annotations

import math
import sqlite3
from dataclasses import dataclass, field

import vostrelane_native as native

from app.knowledge.kinds import Row

OPERATORS = ("=", "!=", "contains", ">", "<", "set", "unset")


@dataclass(frozen=True)
class Filter:
    attr: str
    op: str
    value: str
    # The value as compared, worked out once rather than for every row.
    wanted: str = field(init=False, compare=False)
    number: float | None = field(init=False, compare=False)

    def __post_init__(self) -> None:
        object.__setattr__(self, "wanted", self.value.strip().casefold())
        object.__setattr__(self, "number", _number(self.value))


def parse_filter(text: str) -> Filter:
    """"attr:op:value", split at the first two colons so a value may hold colons itself."""
    parts = text.split(":", 2)
    if len(parts) < 2 or not parts[0] or parts[1] not in OPERATORS:
        raise ValueError(f'the filter "{text}" is not attribute:operator:value with one of {", ".join(OPERATORS)}')
    return Filter(parts[0], parts[1], parts[2] if len(parts) == 3 else "")


def _number(value: object) -> float | None:
    if isinstance(value, bool):
        return None
    if isinstance(value, int | float):
        return float(value)
    try:
        number = float(str(value).replace(" ", ""))
    except ValueError:
        return None
    return number if math.isfinite(number) else None


def _value(row: Row, attr: str) -> object:
    return row.name if attr == "name" else row.values.get(attr)


def matches(row: Row, f: Filter) -> bool:
    value = _value(row, f.attr)
    present = value is not None and value != ""
    if f.op == "set":
        return present
    if f.op == "unset":
        return not present
    if not present:
        return f.op == "!="
    text, wanted = str(value).casefold(), f.wanted
    if f.op == "contains":
        return wanted in text
    a, b = _number(value), f.number
    if f.op in ("=", "!="):
        equal = a == b if a is not None and b is not None else text == wanted
        return equal if f.op == "=" else not equal
    if a is not None and b is not None:
        return a > b if f.op == ">" else a < b
    return text > wanted if f.op == ">" else text < wanted


def aliases(conn: sqlite3.Connection) -> dict[str, list[str]]:
    found: dict[str, list[str]] = {}
    for r in conn.execute("SELECT thing_id, alias FROM thing_names"):
        found.setdefault(r["thing_id"], []).append(r["alias"])
    return found


def search(conn: sqlite3.Connection, rows: list[Row], q: str) -> list[Row]:
    """The rows whose name, or any name a tool gives them, holds the search text."""
    matcher = native.AliasMatcher([q])
    names = aliases(conn)
    return [r for r in rows if matcher.occurs(r.name) or any(matcher.occurs(a) for a in names.get(r.id, ()))]


def ordered(rows: list[Row], attr: str | None, descending: bool) -> list[Row]:
    """By the attribute (by name when none), values missing last either way, then by name."""
    rows = sorted(rows, key=lambda r: (r.name.casefold(), r.id))
    if not attr or attr == "name":
        return rows[::-1] if descending else rows

    def key(v: object):
        n = _number(v) if not isinstance(v, str) else None
        return (0, n) if n is not None else (1, str(v).casefold())

    # Each row's value is read once; the sort is stable, so equal values keep the name order.
    keyed = [(_value(r, attr), r) for r in rows]
    present = [(key(v), r) for v, r in keyed if v not in (None, "")]
    present.sort(key=lambda pair: pair[0], reverse=descending)
    return [r for _, r in present] + [r for v, r in keyed if v in (None, "")]
