"""An incident's review, measured by code against the targets from its recorded moments,
and the same review as Markdown and as a PDF made by the native renderer."""
from __future__ import annotations

import json
import sqlite3

import vostrelane_native as native

from app import clock

# How long a customer with a service level may be without service before a credit is owed.
SLA_MINUTES = {"gold": 60, "silver": 240}
FIRST_REPLY_TARGET = 30


def _minutes(start: str | None, end: str | None) -> float | None:
    if not start or not end:
        return None
    return round((clock.parse(end) - clock.parse(start)).total_seconds() / 60, 1)


def minutes_text(minutes: float | None) -> str:
    """From two hours the total is rounded first, so 179.7 reads 3 h 0 min and never 2 h 60 min."""
    if minutes is None:
        return "not recorded"
    if minutes < 1:
        return "under a minute"
    if minutes < 120:
        return f"{round(minutes)} min"
    total = round(minutes)
    return f"{total // 60} h {total % 60} min"


def review(conn: sqlite3.Connection, case: sqlite3.Row) -> dict:
    case_id = case["id"]
    moments = {m["name"]: m for m in conn.execute("SELECT * FROM case_moments WHERE case_id = ?", (case_id,))}
    durations, findings = [], []
    for t in conn.execute("SELECT * FROM review_targets ORDER BY position"):
        start, end = t["name"].split("→")
        if start not in moments or end not in moments:
            continue
        minutes = _minutes(moments[start]["at"], moments[end]["at"])
        met = None if t["target_min"] is None else minutes <= t["target_min"]
        durations.append({"name": t["label"], "minutes": minutes, "met": met, "target_min": t["target_min"]})
        if met is False:
            findings.append({"level": "breach", "what": f"{t['label']} took {minutes_text(minutes)}, over the {t['target_min']} min target",
                             "who": t["who"]})
        elif met:
            findings.append({"level": "good", "what": f"{t['label']} within its {t['target_min']} min target", "who": t["who"]})
    tickets = []
    for t in conn.execute(
        """SELECT t.*, cu.name AS customer FROM customer_tickets t JOIN customers cu ON cu.id = t.customer_id
           WHERE t.case_id = ? ORDER BY t.reported_at""",
        (case_id,),
    ):
        first = _minutes(t["reported_at"], t["first_reply_at"])
        tickets.append({"ticket": t["ticket"], "customer": t["customer"], "reported_at": t["reported_at"],
                        "first_person": t["first_person"], "minutes_to_first_reply": first,
                        "minutes_to_link": _minutes(t["reported_at"], t["linked_at"]), "updates": t["updates"]})
        if first is not None and first > FIRST_REPLY_TARGET:
            findings.append({"level": "attention", "what": f"{t['customer']} waited {minutes_text(first)} for a first reply",
                             "who": t["first_person"] or "the desk"})
    suppliers = [
        {"supplier": s["name"], "logged_at": s["logged_at"], "acknowledged_at": s["acknowledged_at"],
         "minutes_to_ack": _minutes(s["logged_at"], s["acknowledged_at"]), "ack_target_min": s["ack_target_min"],
         "chases": s["chases"], "cause": s["cause"]}
        for s in conn.execute(
            """SELECT su.name, t.* FROM supplier_tickets t JOIN suppliers su ON su.id = t.supplier_id
               WHERE t.case_id = ? ORDER BY t.logged_at""",
            (case_id,),
        )
    ]
    ended = case["resolved_at"] or clock.iso(clock.now())
    outages = []
    for c in conn.execute(
        """SELECT cu.name, cu.sla_tier FROM case_customers cc JOIN customers cu ON cu.id = cc.customer_id
           WHERE cc.case_id = ? AND cu.sla_tier IS NOT NULL ORDER BY cu.name""",
        (case_id,),
    ):
        minutes = _minutes(case["opened_at"], ended)
        outages.append({"name": c["name"], "sla": c["sla_tier"], "minutes": minutes, "over": minutes is not None and minutes > SLA_MINUTES[c["sla_tier"]]})
    narrative = conn.execute("SELECT * FROM review_narratives WHERE case_id = ?", (case_id,)).fetchone()
    return {
        "narrative": {"summary": narrative["summary"], "went_well": json.loads(narrative["went_well"]),
                      "to_improve": json.loads(narrative["to_improve"])} if narrative else None,
        "durations": durations,
        "findings": findings,
        "customer_tickets": tickets,
        "suppliers": suppliers,
        "outages": outages,
        "timeline": [{"at": m["at"], "who": m["who"], "what": m["name"].replace("_", " ").capitalize()}
                     for m in sorted(moments.values(), key=lambda m: m["at"])],
    }


def write_narrative(conn: sqlite3.Connection, case: sqlite3.Row, measured: dict) -> None:
    """A summary written from the numbers alone, kept with the case."""
    good = [f["what"] for f in measured["findings"] if f["level"] == "good"]
    bad = [f["what"] for f in measured["findings"] if f["level"] != "good"]
    summary = (f"{case['title']}. {len(measured['durations'])} steps were measured against their targets; "
               f"{len(bad)} need attention.")
    conn.execute(
        "INSERT OR REPLACE INTO review_narratives (case_id, summary, went_well, to_improve, written_at) VALUES (?, ?, ?, ?, ?)",
        (case["id"], summary, json.dumps(good), json.dumps(bad), clock.iso(clock.now())),
    )


def _sections(case: sqlite3.Row, r: dict) -> list[tuple[str, list[str], list[list[str]] | None, list[str] | None]]:
    """The review as (heading, lines, table rows, table header), shared by both files."""
    out: list[tuple[str, list[str], list[list[str]] | None, list[str] | None]] = []
    n = r["narrative"]
    out.append(("Summary", [n["summary"]] if n else ["No summary yet."], None, None))
    if n and n["went_well"]:
        out.append(("Went well", n["went_well"], None, None))
    if n and n["to_improve"]:
        out.append(("To improve", n["to_improve"], None, None))
    out.append(("How long each step took", [], [[d["name"], minutes_text(d["minutes"]),
                 "no target" if d["met"] is None else ("met" if d["met"] else f"target {d['target_min']} min")]
                for d in r["durations"]], ["Step", "Took", "Target"]))
    out.append(("Findings", [f"{f['level']}: {f['what']} ({f['who']})" for f in r["findings"]] or ["Nothing missed a target."],
                None, None))
    if r["customer_tickets"]:
        out.append(("Customers' tickets", [], [[t["ticket"], t["customer"], minutes_text(t["minutes_to_first_reply"]),
                     t["first_person"] or "nobody"] for t in r["customer_tickets"]], ["Ticket", "Customer", "First reply", "By"]))
    if r["outages"]:
        out.append(("Outage per customer", [], [[o["name"], o["sla"], minutes_text(o["minutes"]), "credit" if o["over"] else ""]
                                                for o in r["outages"]], ["Customer", "SLA", "Outage", ""]))
    out.append(("Timeline", [f"{t['at']} {t['who']}: {t['what']}" for t in r["timeline"]], None, None))
    return out


def markdown(case: sqlite3.Row, r: dict) -> str:
    lines = [f"# Incident review: {case['title']}", ""]
    for heading, texts, rows, header in _sections(case, r):
        lines += [f"## {heading}", ""]
        lines += [f"- {t}" for t in texts]
        if rows is not None and header is not None:
            lines += ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
            lines += ["| " + " | ".join(c.replace("|", "\\|") for c in row) + " |" for row in rows]
        lines.append("")
    return "\n".join(lines)


def pdf(case: sqlite3.Row, r: dict) -> bytes:
    blocks: list[dict] = [{"type": "title", "text": "Incident review"}, {"type": "subtitle", "text": case["title"]}]
    for heading, texts, rows, header in _sections(case, r):
        blocks.append({"type": "heading", "text": heading})
        if texts:
            blocks.append({"type": "bullets", "items": texts})
        if rows is not None and header is not None:
            blocks.append({"type": "table", "header": header, "rows": rows, "widths": []})
    created = clock.now().strftime("D:%Y%m%d%H%M%SZ")
    return native.pdf_render(blocks, f"Incident review · VOS-{case['id'][:8]}", f"Incident review: {case['title']}",
                             "Vostrelane", created)
