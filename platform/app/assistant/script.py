"""The scripted assistant: answers chosen by the words of the last thing the person said,
grounded in the demo world, with the steps and tool calls that led to each."""
from __future__ import annotations

import json
import sqlite3
import uuid
from collections.abc import Sequence
from dataclasses import dataclass, field
from typing import Any

import vostrelane_native as native

from app import clock
from app.assistant.grounding import named_things, read_attachments
from app.files_store import keep
from app.knowledge.kinds import KINDS
from app.knowledge.page import find
from app.settings import Settings


@dataclass
class Answer:
    """What the stream sends: progress lines, then the final answer (or a line cut off mid-way)."""
    progress: list[dict] = field(default_factory=list)
    final: dict | None = None
    cut_off: str | None = None


def _call(tool: str, label: str, summary: str, args: dict | None = None, state: str = "done", ms: int = 240) -> dict:
    return {"id": f"call-{uuid.uuid4().hex[:8]}", "tool": tool, "label": label, "state": state, "args": args or {},
            "summary": summary, "ms": ms}


def _running(call: dict) -> dict:
    return {**call, "state": "running", "summary": "", "ms": 0}


def _basis(grounded: bool, looked_at: list[str], not_known: Sequence[str] = (), refused: Sequence[str] = ()) -> dict:
    return {"grounded": grounded, "looked_at": [{"says": s} for s in looked_at], "not_known": list(not_known),
            "refused": list(refused), "as_of": clock.iso(clock.now())}


def _final(reply: str, calls: list[dict], basis: dict, steps: list[str], **extra) -> dict:
    return {"reply": reply, "steps": steps, "calls": calls, "basis": basis, "asking": [], "proposals": [],
            "documents": [], "ui": [], **extra}


def _record_call(conn: sqlite3.Connection, person: str, masked: str) -> None:
    tokens = max(1, len(masked) // 4) + 300
    conn.execute(
        "INSERT INTO model_calls (task, model, provider, tokens, cost_usd, at, person, prompt) "
        "VALUES ('assistant', 'sable-fast', 'sable', ?, ?, ?, ?, ?)",
        (tokens, round(tokens * 0.000002, 6), clock.iso(clock.now()), person, masked),
    )


def _proposal(conn: sqlite3.Connection, owner: str, kind: str, summary: str, why: str, impact: dict) -> dict:
    proposal = {"id": str(uuid.uuid4()), "kind": kind, "summary": summary, "why": why, "impact": impact}
    conn.execute("INSERT INTO assistant_proposals (id, owner, kind, proposal) VALUES (?, ?, ?, ?)",
                 (proposal["id"], owner, kind, json.dumps(proposal)))
    return proposal


def _tell_about(conn: sqlite3.Connection, named) -> tuple[str, list[dict], dict]:
    if not named:
        call = _call("things.find", "Looked for the thing you named", "nothing matched")
        return ("I could not find anything by that name in your systems. Try its name as a tool gives it.",
                [call], _basis(True, [], ["which thing you mean"]))
    thing = named[0]
    found = find(conn, thing.id)
    facts = []
    if found:
        kind, row = found
        for column in kind.columns:
            value = row.values.get(column.path)
            if value is not None:
                facts.append(f"- **{column.label}**: {value}" + (" (the tools disagree)" if column.path in row.contested else ""))
    label = KINDS[thing.kind].label.lower() if thing.kind in KINDS else thing.kind
    reply = f"**{thing.name}** is a {label}.\n\n" + "\n".join(facts)
    call = _call("things.read", f"Read {thing.name}", f"{len(facts)} facts", {"thing": thing.id})
    return reply, [call], _basis(True, [thing.name])


def _overview(conn: sqlite3.Connection) -> tuple[str, list[dict], dict]:
    cases = conn.execute("SELECT title FROM cases WHERE status != 'resolved' ORDER BY opened_at DESC").fetchall()
    waiting = conn.execute("SELECT COUNT(*) FROM changes WHERE status IN ('proposed', 'awaiting_approval')").fetchone()[0]
    lines = "\n".join(f"- {c['title']}" for c in cases[:5])
    reply = (
        f"There are **{len(cases)} open cases** and **{waiting} changes** waiting for an approval.\n\n{lines}\n\n"
        "To see the waiting changes from a router's side:\n\n```routeros\n/system script print where name~\"vivad\"\n```"
    )
    calls = [_call("cases.list", "Read the open cases", f"{len(cases)} open", {"state": "open"}),
             _call("changes.waiting", "Read the waiting changes", f"{waiting} waiting")]
    return reply, calls, _basis(True, ["open cases", "waiting changes"])


def _report(conn: sqlite3.Connection, settings: Settings, person: str) -> tuple[str, list[dict], dict, list[dict]]:
    cases = conn.execute("SELECT title, status, opened_at FROM cases WHERE status != 'resolved' ORDER BY opened_at").fetchall()
    blocks: list[dict[str, Any]] = [
        {"type": "title", "text": "Open cases"},
        {"type": "paragraph", "text": f"{len(cases)} cases were open when this report was made."},
        {"type": "table", "header": ["Case", "Status", "Opened"],
         "rows": [[c["title"], c["status"], c["opened_at"]] for c in cases], "widths": [300, 90, 120]},
    ]
    now = clock.now()
    pdf = native.pdf_render(blocks, "Vostrelane", "Open cases", person, now.strftime("D:%Y%m%d%H%M%SZ"))
    stored = keep(conn, settings, person, "open-cases.pdf", pdf)
    document = {"id": f"/api/files/{stored.id}", "name": stored.name, "kind": "report", "media_type": stored.media_type,
                "export": f"/api/files/{stored.id}"}
    call = _call("reports.render", "Made the report", f"{len(cases)} cases, one PDF")
    return "The report of the open cases is ready.", [call], _basis(True, ["open cases"]), [document]


def answer(conn: sqlite3.Connection, settings: Settings, person: str, messages: list[dict]) -> Answer:
    last: dict = next((m for m in reversed(messages) if m.get("role") != "assistant"), {})
    text = str(last.get("text") or "")
    words = text.casefold()
    attachments = [str(a) for a in last.get("attachments") or [] if isinstance(a, str)]
    named, masked = named_things(conn, text)
    _record_call(conn, person, masked)
    read = read_attachments(conn, settings, person, attachments)
    steps = ["Reading what you asked"]
    if named:
        steps.append("Looking up " + ", ".join(n.name for n in named[:3]))
    extra: dict = {}

    if "cut off" in words:
        call = _call("cases.list", "Read the open cases", "read")
        return Answer([{"step": steps[0]}, {"call": _running(call)}, {"call": call}],
                      cut_off=json.dumps({"final": {"reply": "The answer began but"}})[:40])
    if "refuse" in words:
        call = _call("routers.write", "Write to the core router", "not yours to do", state="refused")
        reply = "Changing the core routers is not yours to do here: an engineer with that right has to ask for it."
        basis = _basis(True, [], refused=["writing to isando-core-1"])
    elif "product" in words:
        call = _call("docs.read", "Read the product guide", "one section")
        reply = "Vostrelane plans every change, waits for an approval, arms a revert, then applies and verifies it."
        basis = _basis(False, [])
        steps = ["Reading what you asked"]
        return _answer(steps, [call], _final(reply, [call], basis, steps))
    elif "propose" in words:
        call = _call("tickets.draft", "Drafted a message", "in draft mode", {"ticket": "GL-55310"}, state="proposed")
        reply = "I drafted a message to Gridline on their ticket. Confirm it and it is recorded for their people."
        basis = _basis(True, ["Fourways cabinet on battery"])
        extra["proposals"] = [_proposal(conn, person, "message", "Ask Gridline for the restoration time",
                                        "The cabinet has run on battery for 25 minutes.",
                                        {"says": "A message on Gridline's ticket GL-55310", "precedent": [],
                                         "not_known": [], "can_undo": False, "undo": None, "draft": True,
                                         "read_back": False})]
    elif "setting" in words:
        call = _call("policy.read", "Read the Dedurar's policy", "one setting", state="proposed")
        reply = "I can lower the radio watch's threshold so that degraded sectors open a case sooner."
        basis = _basis(True, ["the radio quality watch"])
        extra["proposals"] = [_proposal(conn, person, "setting", "Open a case at 3 dB of signal loss (now 6 dB)",
                                        "Kyalami sector 2 degraded four times this month before a case opened.",
                                        {"says": "The radio quality watch", "precedent": [], "not_known": [],
                                         "can_undo": True, "undo": "set it back to 6 dB", "draft": False,
                                         "read_back": True})]
    elif "report" in words:
        reply, calls, basis, documents = _report(conn, settings, person)
        extra["documents"] = documents
        return _answer(steps, calls, _final(reply, calls, basis, steps, **extra))
    elif "question" in words:
        q = conn.execute(
            "SELECT id, says, why_asked, case_id, kind, attribute FROM questions WHERE answered_at IS NULL "
            "AND kind = 'record' ORDER BY asked_at DESC LIMIT 1").fetchone()
        call = _call("questions.open", "Read the open questions", "one for you")
        reply = "There is one thing the platform would like you to settle."
        basis = _basis(True, ["open questions"])
        extra["asking"] = [dict(q)] if q else []
    elif "tell me about" in words:
        reply, calls, basis = _tell_about(conn, named)
        if named:
            extra["ui"] = [{"screen": "knowledge", "id": named[0].id, "focus": None}]
        return _answer(steps, calls, _final(_with(reply, read), calls, basis, steps, **extra))
    else:
        reply, calls, basis = _overview(conn)
        return _answer(steps, calls, _final(_with(reply, read), calls, basis, steps, **extra))
    return _answer(steps, [call], _final(_with(reply, read), [call], basis, steps, **extra))


def _with(reply: str, read: list[str]) -> str:
    return "\n\n".join(read + [reply]) if read else reply


def _answer(steps: list[str], calls: list[dict], final: dict) -> Answer:
    progress: list[dict] = [{"step": s} for s in steps]
    for call in calls:
        progress += [{"call": _running(call)}, {"call": call}]
    return Answer(progress, final)
