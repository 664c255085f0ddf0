"""What the connected tools know together, at first sight: the things two or more tools
name, where they disagree, and what is not known. Each part is one function of the
answer, so another part can be added beside them."""
from __future__ import annotations

import json
import sqlite3

from app import clock
from app.knowledge.kinds import KINDS
from app.knowledge.truths import Fact, contested_facts

EXAMPLES = 8
SILENT_HOURS = 1  # a tool that sent nothing for this long is not being read


def known_to(conn: sqlite3.Connection) -> dict[str, set[str]]:
    """The tools that know each thing: those giving its kind's columns, its names and its claims."""
    found: dict[str, set[str]] = {}
    for r in conn.execute("SELECT id, kind FROM things"):
        kind = KINDS.get(r["kind"])
        found[r["id"]] = {t for c in kind.columns for t in c.tools} if kind else set()
    for r in conn.execute("SELECT thing_id, tool FROM thing_names UNION SELECT thing_id, tool FROM thing_claims"):
        found.setdefault(r["thing_id"], set()).add(r["tool"])
    return found


def together(conn: sqlite3.Connection, facts: list[Fact]) -> dict:
    tools = known_to(conn)
    disputed = {f.subject_id for f in facts}
    shared = [t for t, known in tools.items() if len(known) >= 2]
    named = {r["id"]: r for r in conn.execute("SELECT id, kind, name FROM things")}
    shared.sort(key=lambda t: (t not in disputed, -len(tools[t]), named[t]["name"] if t in named else t))
    return {"examples": [
        {"id": t, "kind": named[t]["kind"], "name": named[t]["name"], "tools": sorted(tools[t]), "contested": t in disputed}
        for t in shared if t in named
    ][:EXAMPLES]}


def disagreements(facts: list[Fact]) -> list[dict]:
    return [
        {"subject_id": f.subject_id, "subject": f.subject, "kind": f.kind, "attribute": f.attribute,
         "values": [{"tools": [s.get("tool") or s.get("person") for s in v["said"]], "shown": v["shown"]}
                    for v in f.values]}
        for f in facts
    ]


def silent_tools(conn: sqlite3.Connection) -> list[sqlite3.Row]:
    """Connected tools that sent nothing in the last while, with when they were last heard."""
    return conn.execute(
        """SELECT s.name, s.label, s.attached_at, MAX(e.at) AS last_seen FROM sources s LEFT JOIN source_events e ON e.source = s.name
           GROUP BY s.name HAVING last_seen IS NULL OR last_seen < ? ORDER BY s.label""",
        (clock.ago(hours=SILENT_HOURS),),
    ).fetchall()


def not_known(conn: sqlite3.Connection) -> list[str]:
    said = [f"{t['label']} has sent nothing in the last hour, so what it knows may be out of date."
            if t["last_seen"] else f"{t['label']} has sent nothing yet." for t in silent_tools(conn)]
    for r in conn.execute("SELECT party, gaps FROM held_engagements ORDER BY case_id, engagement"):
        for gap in json.loads(r["gaps"]):
            what = str((gap.get("required") or {}).get("says", "")).replace("_", " ")
            said.append(f"For {r['party']}: the {what} is {gap.get('problem', 'not known')}.")
    return said


def first_sight(conn: sqlite3.Connection) -> dict:
    facts = contested_facts(conn)
    return {
        "blueprint": None,
        "together": together(conn, facts),
        "disagreements": disagreements(facts),
        "not_known": not_known(conn),
    }
