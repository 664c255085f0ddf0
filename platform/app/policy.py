"""The Dedurar's policy settings: their kinds, defaults and words, and the check
of a new value sent in the setting's own unit (minutes, days, a map of classes
to minutes, a choice, a plain number)."""
from __future__ import annotations

import json
import math
import sqlite3
from dataclasses import dataclass, field
from typing import Any

from app import clock


@dataclass(frozen=True)
class Setting:
    key: str
    label: str
    help: str
    kind: str  # minutes, days, classes, choice, number
    default: Any
    sensitive: bool = False
    choices: tuple[str, ...] = field(default=())


SETTINGS = (
    Setting("ticket_supplier_after", "Ticket the supplier after", "How long a supplier's link may be down before the Dedurar opens a ticket with them.", "minutes", 900),
    Setting("close_when_quiet_for", "Close an incident when quiet for", "How long an incident must stay quiet before the Dedurar closes it.", "minutes", 1800),
    Setting("tell_customers_every", "Update affected customers every", "How often customers hear how their outage is going.", "minutes", 3600, sensitive=True),
    Setting("keep_resolved_for", "Keep resolved incidents for", "How long resolved incidents stay in the lists before they are archived.", "days", 30),
    Setting("ticket_by_class", "Ticket delay by service class", "A shorter wait before ticketing for customers with a service level.", "classes",
            {"gold": {"ticket_after_s": 600}, "silver": {"ticket_after_s": 1800}}),
    Setting("tell_customers", "Tell customers", "Whether the Dedurar writes to affected customers itself.", "choice", "after_ticket",
            sensitive=True, choices=("never", "after_ticket", "at_once")),
    Setting("open_tickets_at_most", "Open supplier tickets at most", "How many tickets the Dedurar keeps open with one supplier at a time.", "number", 3),
)
BY_KEY = {s.key: s for s in SETTINGS}
CHOICE_WORDS = {"never": "Never", "after_ticket": "After the supplier is ticketed", "at_once": "At once"}


class Refused(ValueError):
    pass


def _number(value: Any, what: str) -> float:
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value) or value < 0:
        raise Refused(f"{what} must be a number of 0 or more.")
    return value


def stored(setting: Setting, value: Any) -> Any:
    """The value as kept (seconds for minutes), from what the person typed in the setting's unit."""
    if setting.kind == "minutes":
        return round(_number(value, "Minutes") * 60)
    if setting.kind == "days":
        return _number(value, "Days")
    if setting.kind == "classes":
        if not isinstance(value, dict) or not value:
            raise Refused("Give each class and its minutes, as class=minutes.")
        known = set(setting.default)
        if set(value) - known:
            raise Refused(f"The classes are {', '.join(sorted(known))}.")
        return {name: {"ticket_after_s": round(_number(minutes, f"The minutes of {name}") * 60)} for name, minutes in value.items()}
    if setting.kind == "choice":
        if value not in setting.choices:
            raise Refused(f"Choose one of {', '.join(setting.choices)}.")
        return value
    return _number(value, "The value")


def _minutes(seconds: float) -> str:
    m = round(seconds / 60)
    return f"{m} minute{'' if m == 1 else 's'}"


def display(setting: Setting, value: Any) -> str:
    if setting.kind == "minutes":
        return _minutes(value)
    if setting.kind == "days":
        return f"{value:g} day{'' if value == 1 else 's'}"
    if setting.kind == "classes":
        return ", ".join(f"{name} {_minutes(v['ticket_after_s'])}" for name, v in value.items())
    if setting.kind == "choice":
        return CHOICE_WORDS.get(value, value)
    return f"{value:g}"


def current(conn: sqlite3.Connection) -> list[dict]:
    rows = {r["key"]: json.loads(r["value"]) for r in conn.execute("SELECT key, value FROM policy_settings")}
    answer = []
    for s in SETTINGS:
        value = rows.get(s.key, s.default)
        if s.kind == "classes":  # classes kept earlier stay beside the defaults
            value = {**s.default, **value}
        entry = {"key": s.key, "label": s.label, "help": s.help, "kind": s.kind, "value": value,
                 "display": display(s, value), "changed": value != s.default, "sensitive": s.sensitive}
        if s.choices:
            entry["choices"] = list(s.choices)
        answer.append(entry)
    return answer


def change(conn: sqlite3.Connection, key: str, value: Any, by: str, why: str) -> Any:
    setting = BY_KEY[key]
    kept = stored(setting, value)
    conn.execute(
        "INSERT INTO policy_settings (key, value, changed_by, why, changed_at) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (key) DO UPDATE SET value = excluded.value, changed_by = excluded.changed_by, why = excluded.why,"
        " changed_at = excluded.changed_at",
        (key, json.dumps(kept), by, why, clock.iso(clock.now())),
    )
    return kept
