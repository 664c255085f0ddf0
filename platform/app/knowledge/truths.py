"""Contested facts, read from what each tool says of a thing, and the value believed for each.

The reading is made by code, in this order: a person's word, then clear evidence (one value's
best tool is believed by a margin over every other value's), then the newer record (said at
least a while after every other value); otherwise nothing is believed and a person decides."""
from __future__ import annotations

import hashlib
import sqlite3
from dataclasses import dataclass
from datetime import datetime

from app.knowledge.kinds import KINDS, claims, rows, shown

RULES = {
    "settled_by_a_person": "Settled by a person",
    "evidence_clear": "The evidence is clear",
    "newer_observation": "The newer record",
    "undecided": "Undecided: a person decides",
}
MARGIN = 0.2  # reliability by which the best value must lead to be clear evidence
NEWER_BY_HOURS = 12  # how much later a value must be said to win as the newer record


@dataclass(frozen=True)
class Fact:
    subject_id: str
    subject: str
    kind: str
    attribute: str
    tools: list[str]
    values: list[dict]
    truth: dict
    stale: list[str]

    def view(self) -> dict:
        return {
            "subject_id": self.subject_id, "subject": self.subject, "kind": self.kind, "attribute": self.attribute,
            "tools": self.tools, "values": self.values, "truth": self.truth, "stale": self.stale,
        }

    def shown_of(self, fact_id: str | None) -> str | None:
        return next((v["shown"] for v in self.values if v["fact_id"] == fact_id), None)

    @property
    def newest(self) -> str:
        return max((v["newest"] or "" for v in self.values), default="")


def fact_id(subject: str, attribute: str, value: str) -> str:
    return hashlib.sha256(f"{subject}\x00{attribute}\x00{value}".encode()).hexdigest()[:16]


def _hours_between(later: str, earlier: str) -> float:
    parse = lambda t: datetime.fromisoformat(t.replace("Z", "+00:00"))  # noqa: E731
    return (parse(later) - parse(earlier)).total_seconds() / 3600


def _words(conn: sqlite3.Connection) -> dict[tuple[str, str], dict]:
    """A person's word per fact: set as such, or the value given when answering a question on the record."""
    found = {(r["subject_id"], r["attribute"]): dict(r) for r in conn.execute(
        """SELECT subject_id, attribute, value, answered_by AS by, answered_at AS at FROM questions
           WHERE kind = 'record' AND value IS NOT NULL AND subject_id IS NOT NULL AND attribute IS NOT NULL
           ORDER BY answered_at""")}
    found.update({(r["subject_id"], r["attribute"]): dict(r) for r in conn.execute("SELECT * FROM fact_words")})
    return found


def _decide(values: list[dict], word: dict | None) -> dict:
    if word is not None:
        chosen = next(v for v in values if v["shown"] == word["value"])
        return {"fact_id": chosen["fact_id"], "rule": "settled_by_a_person",
                "why": f"{word['by']} said it is {word['value']}."}
    scores = [max((s["reliability"] for s in v["said"] if s.get("reliability") is not None), default=None)
              for v in values]
    if len(values) > 1 and all(s is not None for s in scores):
        ranked = sorted(zip(scores, range(len(values))), reverse=True)
        (best, i), (second, _) = ranked[0], ranked[1]
        if best - second >= MARGIN - 1e-9:
            v = values[i]
            teller = max((s for s in v["said"] if "tool" in s), key=lambda s: s.get("reliability") or 0)
            return {"fact_id": v["fact_id"], "rule": "evidence_clear",
                    "why": f"{teller['tool']} is right about this {round(best * 100)}% of the time; "
                           f"the best of the others {round(second * 100)}%."}
    dated = sorted((v for v in values if v["newest"]), key=lambda v: v["newest"], reverse=True)
    if len(dated) == len(values) and len(values) > 1:
        gap = _hours_between(dated[0]["newest"], dated[1]["newest"])
        if gap >= NEWER_BY_HOURS:
            return {"fact_id": dated[0]["fact_id"], "rule": "newer_observation",
                    "why": f"It was said {round(gap)} hours after anything else."}
    return {"fact_id": None, "rule": "undecided",
            "why": "The tools are about as reliable as each other for this and said it at about the same time."}


def contested_facts(conn: sqlite3.Connection) -> list[Fact]:
    """Every fact where the tools (or a person) hold more than one value, newest first."""
    said = claims(conn)
    if not said:
        return []
    heard = {r["source"]: r["at"] for r in conn.execute("SELECT source, MAX(at) AS at FROM source_events GROUP BY source")}
    reliability = {(r["tool"], r["attribute"]): r["reliability"] for r in conn.execute("SELECT * FROM tool_reliability")}
    words = _words(conn)
    subjects = {t for t, _ in said}
    kind_of = {r["id"]: r["kind"] for r in conn.execute(
        f"SELECT id, kind FROM things WHERE id IN ({','.join('?' * len(subjects))})", sorted(subjects))}
    records = {}
    for kind in {k for k in kind_of.values()}:
        listed = rows(conn, KINDS[kind])[0] if kind in KINDS else []
        records.update({r.id: r for r in listed if r.id in subjects})
    facts = []
    for (subject, attribute), claimed in said.items():
        record = records.get(subject)
        if record is None:
            continue
        column = KINDS[kind_of[subject]].column(attribute)
        by_value: dict[str, list[tuple[dict, str | None]]] = {}
        if column is not None and record.values.get(attribute) is not None:
            for tool in column.tools:
                by_value.setdefault(shown(record.values[attribute]), []).append(({"tool": tool}, heard.get(tool)))
        for c in claimed:
            by_value.setdefault(c["value"], []).append(({"tool": c["tool"]}, c["at"]))
        word = words.get((subject, attribute))
        if word is not None:
            by_value.setdefault(word["value"], []).append(({"person": word["by"]}, word["at"]))
        if len(by_value) < 2 and word is None:
            continue
        values = []
        for value, sayers in by_value.items():
            said_by = [dict(who, reliability=reliability.get((who["tool"], attribute)) if "tool" in who else None)
                       for who, _ in sayers]
            values.append({"fact_id": fact_id(subject, attribute, value), "shown": value, "said": said_by,
                           "newest": max((at for _, at in sayers if at), default=None), "confidence": None})
        known = [max((s["reliability"] for s in v["said"] if s["reliability"] is not None), default=0.0) for v in values]
        if sum(known) > 0:
            for v, k in zip(values, known):
                v["confidence"] = round(k / sum(known), 3)
        truth = _decide(values, word)
        believed = next((v for v in values if v["fact_id"] == truth["fact_id"]), None)
        stale = sorted({s["tool"] for v in values if believed and v is not believed for s in v["said"] if "tool" in s}
                       - {s["tool"] for s in (believed or {"said": []})["said"] if "tool" in s})
        tools = sorted({s["tool"] for v in values for s in v["said"] if "tool" in s})
        facts.append(Fact(subject, record.name, kind_of[subject], attribute, tools, values, truth, stale))
    facts.sort(key=lambda f: f.newest, reverse=True)
    return facts
