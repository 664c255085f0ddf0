"""Staging the correction of a contested fact: one change per stale tool, waiting in the Commit
Deck for a yes. A tool that takes writes is written; any other, and always a system of record,
gets a message to its owner instead. A correction already open is answered, not made again."""
from __future__ import annotations

import json
import sqlite3
import uuid

from app import clock
from app.knowledge.truths import Fact

OPEN_STATES = ("proposed", "drafted", "awaiting_approval", "approved", "applying", "verifying", "compensating",
               "needs_human")


def _open_change(conn: sqlite3.Connection, fact: Fact, tool: str) -> str | None:
    marks = ",".join("?" * len(OPEN_STATES))
    row = conn.execute(
        f"""SELECT f.change_id FROM fact_corrections f JOIN changes c ON c.id = f.change_id
            WHERE f.subject_id = ? AND f.attribute = ? AND f.tool = ? AND c.status IN ({marks})""",
        (fact.subject_id, fact.attribute, tool, *OPEN_STATES),
    ).fetchone()
    return row[0] if row else None


def _plan(conn: sqlite3.Connection, fact: Fact, tool: str, role: sqlite3.Row, value: str, by: str) -> dict:
    attribute = fact.attribute.replace("_", " ")
    writes = bool(role["takes_writes"]) and not role["system_of_record"]
    if writes:
        how, action = "write", f"set_{fact.attribute}"
        says = f"Set the {attribute} of {fact.subject} to {value} in {tool}."
    else:
        how, action = "message", "tell_the_owner"
        says = f"Tell {role['owner']} that {tool} holds the wrong {attribute} for {fact.subject}: it is {value}."
    change_id = str(uuid.uuid4())
    step = {"action": action, "tool": tool, "thing": fact.subject_id, "attribute": fact.attribute, "value": value}
    if not writes:
        step["to"] = role["owner"]
    conn.execute(
        """INSERT INTO changes (id, status, domain, says, target_kind, steps, risk_class, risk_reasons, reversibility,
                                requested_by, requested_said, planned_at)
           VALUES (?, 'awaiting_approval', 'network', ?, 'tool', ?, 'low', ?, ?, ?, ?, ?)""",
        (change_id, json.dumps([says]), json.dumps([step]),
         json.dumps([fact.truth["why"]]), "R1" if writes else "R3", by,
         f"Correct {tool} to the believed {attribute}.", clock.iso(clock.now())),
    )
    conn.execute("INSERT OR IGNORE INTO change_things (change_id, thing_id) VALUES (?, ?)", (change_id, fact.subject_id))
    conn.execute("INSERT INTO fact_corrections (change_id, subject_id, attribute, tool) VALUES (?, ?, ?, ?)",
                 (change_id, fact.subject_id, fact.attribute, tool))
    return {"how": how, "action": action, "change": change_id}


def stage(conn: sqlite3.Connection, fact: Fact, by: str) -> dict:
    """Runs inside the caller's write transaction, so two stagings at once make one change per tool."""
    staged: list[dict] = []
    already: list[str] = []
    left: list[dict] = []
    if fact.truth["fact_id"] is None:
        left.append({"why": f"Nothing is believed about the {fact.attribute.replace('_', ' ')} of {fact.subject} yet: "
                            "decide which value is right first."})
        return {"staged": staged, "open": already, "left": left}
    value = fact.shown_of(fact.truth["fact_id"]) or ""
    roles = {r["tool"]: r for r in conn.execute("SELECT * FROM tool_roles")}
    for tool in fact.stale:
        if (change_id := _open_change(conn, fact, tool)) is not None:
            already.append(change_id)
        elif tool not in roles:
            left.append({"why": f"No one has said how {tool} is corrected: ask whoever keeps it to set it to {value}."})
        else:
            staged.append(_plan(conn, fact, tool, roles[tool], value, by))
    return {"staged": staged, "open": already, "left": left}
