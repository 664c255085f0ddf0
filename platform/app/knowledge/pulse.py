"""The Pulse: one time-ordered stream of what happened across the spaces, made by code from
what is recorded: cases, conflicting truths and drift, engagements held because something is
not known, changes waiting for a yes and changes run, and tools that stopped answering."""
from __future__ import annotations

import json
import sqlite3
from urllib.parse import quote

from app import clock
from app.knowledge.first_sight import silent_tools
from app.knowledge.truths import contested_facts

KINDS = ("signal", "contradiction", "held", "waiting", "run", "drift", "organ")
NEEDS_A_PERSON = ("major", "attention")

# What a lens brings first; the rest follows, each part newest first.
LENS_FIRST = {
    "operator": ("signal", "held", "waiting"),
    "engineer": ("run", "waiting", "drift", "organ"),
    "customer_care": ("signal", "held"),
    "finance": ("waiting", "contradiction"),
}

RUN_SEVERITY = {"rolled_back": "major", "needs_human": "major", "compensating": "major", "committed": "ok",
                "refused": "attention", "expired": "info"}
RUN_STATES = tuple(RUN_SEVERITY) + ("applying", "verifying", "approved")


def _says(text: str) -> str:
    try:
        said = json.loads(text)
    except ValueError:
        return text
    return " ".join(said) if isinstance(said, list) else str(said)


def conflict_route(subject: str, attribute: str) -> str:
    return "#/conflicts/" + quote(f"{subject}:{attribute}", safe="")


def _cases(conn: sqlite3.Connection, since: str) -> list[dict]:
    waiting = {r[0] for r in conn.execute(
        """SELECT case_id FROM questions WHERE answered_at IS NULL AND case_id IS NOT NULL
           UNION SELECT case_id FROM changes WHERE status = 'awaiting_approval' AND case_id IS NOT NULL""")}
    items = []
    for r in conn.execute(
        """SELECT k.id, k.title, k.status, k.opened_at, k.resolved_at, k.cause_statement, COALESCE(p.label, k.opened_by) AS tool
           FROM cases k LEFT JOIN passes p ON p.key = k.opened_by WHERE k.opened_at >= ? OR k.resolved_at >= ?""",
        (since, since),
    ):
        open_ = r["status"] != "resolved"
        items.append({
            "id": f"signal:{r['id']}", "kind": "signal",
            "severity": ("major" if r["id"] in waiting else "info") if open_ else "ok",
            "title": r["title"],
            "says": ("A person is asked to decide." if r["id"] in waiting else r["cause_statement"] or "Being worked.")
            if open_ else "Resolved.",
            "at": r["opened_at"] if open_ else r["resolved_at"] or r["opened_at"],
            "tools": [r["tool"]], "not_known": [], "route": f"#/case/{r['id']}",
        })
    return items


def _truths(conn: sqlite3.Connection, since: str) -> list[dict]:
    items = []
    for f in contested_facts(conn):
        if f.newest < since:
            continue
        route = conflict_route(f.subject_id, f.attribute)
        attribute = f.attribute.replace("_", " ")
        undecided = f.truth["fact_id"] is None
        items.append({
            "id": f"contradiction:{f.subject_id}:{f.attribute}", "kind": "contradiction",
            "severity": "attention" if undecided else "info",
            "title": f"{f.subject}: the tools disagree on {attribute}",
            "says": " / ".join(v["shown"] for v in f.values) + ". " + f.truth["why"],
            "at": f.newest, "tools": f.tools, "not_known": [f"the {attribute} of {f.subject}"] if undecided else [],
            "route": route,
        })
        if f.stale:
            believed = f.shown_of(f.truth["fact_id"])
            items.append({
                "id": f"drift:{f.subject_id}:{f.attribute}", "kind": "drift", "severity": "attention",
                "title": f"{f.subject}: {' and '.join(f.stale)} no longer {'holds' if len(f.stale) == 1 else 'hold'} "
                         f"the expected {attribute}",
                "says": f"Expected {believed}.", "at": f.newest, "tools": f.stale, "not_known": [], "route": route,
            })
    return items


def _held(conn: sqlite3.Connection) -> list[dict]:
    items = []
    for r in conn.execute(
        """SELECT h.*, k.title, k.opened_at FROM held_engagements h JOIN cases k ON k.id = h.case_id
           WHERE k.status != 'resolved'"""
    ):
        gaps = [str((g.get("required") or {}).get("says", "")).replace("_", " ") for g in json.loads(r["gaps"])]
        items.append({
            "id": f"held:{r['case_id']}:{r['engagement']}:{r['party']}", "kind": "held",
            "severity": "major" if r["decision"] in ("ask_human", "escalate") else "attention",
            "title": f"Holding the {r['engagement'].replace('_', ' ')} for {r['party']}",
            "says": r["why"], "at": r["opened_at"], "tools": [], "not_known": [g for g in gaps if g],
            "route": f"#/case/{r['case_id']}",
        })
    return items


def _changes(conn: sqlite3.Connection, since: str) -> list[dict]:
    marks = ",".join("?" * len(RUN_STATES))
    items = []
    for r in conn.execute(
        f"""SELECT c.id, c.status, c.says, c.diagnosis, c.planned_at, c.target_kind,
                   (SELECT MAX(at) FROM change_trail t WHERE t.change_id = c.id) AS moved_at
            FROM changes c WHERE c.status = 'awaiting_approval' OR (c.status IN ({marks}) AND c.planned_at >= ?)""",
        (*RUN_STATES, since),
    ):
        waiting = r["status"] == "awaiting_approval"
        items.append({
            "id": f"{'waiting' if waiting else 'run'}:{r['id']}", "kind": "waiting" if waiting else "run",
            "severity": "major" if waiting else RUN_SEVERITY.get(r["status"], "info"),
            "title": r["diagnosis"] or _says(r["says"]) or "A change",
            "says": "Waits for a yes." if waiting else f"{r['status'].replace('_', ' ').capitalize()}.",
            "at": r["moved_at"] or r["planned_at"], "tools": [], "not_known": [], "route": f"#/change/{r['id']}",
        })
    return items


def _organs(conn: sqlite3.Connection) -> list[dict]:
    return [{
        "id": f"organ:{t['name']}", "kind": "organ", "severity": "attention",
        "title": f"{t['label']} stopped answering" if t["last_seen"] else f"{t['label']} has not answered yet",
        "says": "Nothing was heard from it in the last hour." if t["last_seen"] else "Nothing was heard from it yet.",
        "at": t["last_seen"] or t["attached_at"], "tools": [t["name"]], "not_known": [], "route": "#/store/installed",
    } for t in silent_tools(conn)]


def pulse(conn: sqlite3.Connection, *, days: int, limit: int, kinds: set[str] | None = None,
          lens: str | None = None, tool: str | None = None) -> dict:
    since = clock.ago(days=days)
    items = _cases(conn, since) + _truths(conn, since) + _held(conn) + _changes(conn, since) + _organs(conn)
    if tool:
        items = [i for i in items if tool in i["tools"]]
    needs = sum(i["severity"] in NEEDS_A_PERSON for i in items)
    if kinds:
        items = [i for i in items if i["kind"] in kinds]
    items.sort(key=lambda i: (i["at"] or "", i["id"]), reverse=True)
    first = LENS_FIRST.get(lens or "", ())
    items.sort(key=lambda i: i["kind"] not in first)  # stable: newest first within each part
    return {"items": items[:limit], "needs_a_person": needs}
