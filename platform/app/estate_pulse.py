"""The estate's pulse in one line: what a person should know of the last day, counted from the
same items the Pulse lists, each phrase pointing where it is worked."""
from __future__ import annotations

import sqlite3

from app.knowledge.pulse import pulse

# (kind, severities counted, singular, plural, tone, where it opens)
PHRASES = (
    ("waiting", ("major",), "change waits for a yes", "changes wait for a yes", "action", "pulse"),
    ("contradiction", ("attention",), "conflicting truth", "conflicting truths", "attention", "truths"),
    ("held", ("major", "attention"), "engagement held", "engagements held", "attention", "pulse"),
    ("organ", ("attention",), "tool not answering", "tools not answering", "attention", "pulse"),
    ("signal", ("major", "info"), "case being worked", "cases being worked", "working", "pulse"),
    ("run", ("ok",), "change done today", "changes done today", "ok", "pulse"),
)


def estate_pulse(conn: sqlite3.Connection) -> list[dict]:
    items = pulse(conn, days=1, limit=10_000)["items"]
    line = []
    for kind, severities, one, many, tone, to in PHRASES:
        n = sum(1 for i in items if i["kind"] == kind and i["severity"] in severities)
        if n:
            line.append({"says": f"{n} {one if n == 1 else many}", "tone": tone, "to": to})
    return line or [{"says": "All quiet", "tone": "ok", "to": "pulse"}]
