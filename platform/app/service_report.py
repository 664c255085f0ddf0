"""The service report: the incidents resolved in a period, each customer's downtime against the
target of their SLA tier, where a credit may apply, and how suppliers acknowledged our faults.
The PDF comes from the module's renderer and the Markdown holds the same content."""
from __future__ import annotations

import sqlite3
import statistics

import vostrelane_native as native

from app import case_review, clock
from app.case_review import SLA_MINUTES, minutes_text

PERIODS = (7, 30, 90)


def _minutes(start: str | None, end: str | None) -> float | None:
    if not start or not end:
        return None
    return round((clock.parse(end) - clock.parse(start)).total_seconds() / 60, 1)


def report(conn: sqlite3.Connection, days: int, customer: str | None = None) -> dict:
    wanted = (customer or "").strip().casefold()
    cases = conn.execute(
        """SELECT * FROM cases WHERE status = 'resolved' AND opened_by != 'work' AND resolved_at >= ?
           ORDER BY resolved_at DESC, id""",
        (clock.ago(days=days),),
    ).fetchall()
    by_customer: dict[str, dict] = {}
    incidents = []
    for case in cases:
        minutes = _minutes(case["opened_at"], case["resolved_at"]) or 0.0
        hit = [
            r for r in conn.execute(
                """SELECT cu.id, cu.name, cu.sla_tier FROM case_customers cc JOIN customers cu ON cu.id = cc.customer_id
                   WHERE cc.case_id = ? ORDER BY cu.name""",
                (case["id"],),
            )
            if wanted in r["name"].casefold()
        ]
        if wanted and not hit:
            continue
        breaches = 0
        for r in hit:
            target = SLA_MINUTES.get(r["sla_tier"] or "")
            row = by_customer.setdefault(r["id"], {
                "customer": r["name"], "sla": r["sla_tier"], "incidents": 0, "minutes": 0.0, "longest": 0.0,
                "target_min": target, "over_target": 0.0,
            })
            row["incidents"] += 1
            row["minutes"] = round(row["minutes"] + minutes, 1)
            row["longest"] = max(row["longest"], minutes)
            if target is not None and minutes > target:
                # The target holds per incident: each restore later than it adds its excess.
                row["over_target"] = round(row["over_target"] + minutes - target, 1)
                breaches += 1
        findings = [f["what"] for f in case_review.review(conn, case)["findings"] if f["level"] != "good"]
        incidents.append({
            "id": case["id"], "ref": f"VOS-{case['id'][:8]}", "cause": (case["cause_name"] or "").replace("_", " ") or None,
            "title": case["title"], "customers": len(hit), "breaches": breaches, "findings": findings,
        })
    kept = {i["id"] for i in incidents}
    suppliers: dict[str, dict] = {}
    for t in conn.execute(
        "SELECT t.*, su.name AS supplier FROM supplier_tickets t JOIN suppliers su ON su.id = t.supplier_id ORDER BY su.name, t.logged_at"
    ):
        if t["case_id"] not in kept:
            continue
        row = suppliers.setdefault(t["supplier"], {"supplier": t["supplier"], "cases": set(), "acks": [], "late": 0,
                                                   "never_acknowledged": 0, "channels": set()})
        row["cases"].add(t["case_id"])
        row["channels"].add(t["channel"])
        ack = _minutes(t["logged_at"], t["acknowledged_at"])
        if ack is None:
            row["never_acknowledged"] += 1
        else:
            row["acks"].append(ack)
            row["late"] += ack > t["ack_target_min"]
    supplier_rows = [
        {"supplier": s["supplier"], "incidents": len(s["cases"]),
         "median_minutes_to_ack": round(statistics.median(s["acks"]), 1) if s["acks"] else None,
         "late": s["late"], "never_acknowledged": s["never_acknowledged"], "channels": sorted(s["channels"])}
        for s in suppliers.values()
    ]
    customers = sorted(by_customer.values(), key=lambda c: (-c["minutes"], c["customer"]))
    return {
        "days": days,
        "customer": customer.strip() if customer and customer.strip() else None,
        "totals": {
            "incidents": len(incidents),
            "customers_affected": len(customers),
            "customer_minutes_down": round(sum(c["minutes"] for c in customers), 1),
            "possible_credits": sum(1 for c in customers if c["over_target"] > 0),
        },
        "customers": customers,
        "suppliers": supplier_rows,
        "incidents": incidents,
    }


def _sections(r: dict) -> list[tuple[str, list[str], list[list[str]] | None, list[str] | None]]:
    t = r["totals"]
    who = f" · {r['customer']}" if r["customer"] else ""
    dash = "–"
    return [
        ("Summary", [f"Last {r['days']} days{who}"], [
            ["Incidents", str(t["incidents"])], ["Customers affected", str(t["customers_affected"])],
            ["Customer minutes down", f"{t['customer_minutes_down']:g}"], ["Possible credits", str(t["possible_credits"])],
        ], ["Figure", "Value"]),
        ("Customers: downtime against their SLA", [] if r["customers"] else ["No customer was affected"], [
            [c["customer"], c["sla"] or dash, str(c["incidents"]), minutes_text(c["minutes"]), minutes_text(c["longest"]),
             f"{c['target_min']} min" if c["target_min"] is not None else dash,
             "credit may apply" if c["over_target"] > 0 else ""]
            for c in r["customers"]
        ] or None, ["Customer", "SLA", "Incidents", "Minutes down", "Longest", "Target", "Credit"]),
        ("Suppliers: acknowledging our faults", [] if r["suppliers"] else ["No supplier was engaged"], [
            [s["supplier"], str(s["incidents"]),
             f"{s['median_minutes_to_ack']:g} min" if s["median_minutes_to_ack"] is not None else dash,
             str(s["late"]), str(s["never_acknowledged"]), ", ".join(s["channels"]) or dash]
            for s in r["suppliers"]
        ] or None, ["Supplier", "Incidents", "Median to acknowledge", "Late", "Never", "Channels"]),
        ("Incidents", [
            f"{i['ref']}: {i['cause'] or i['title']} · {i['customers']} customers"
            + (f" · {i['breaches']} over target" if i["breaches"] else "")
            + "".join(f"; {f}" for f in i["findings"][:2])
            for i in r["incidents"]
        ] or ["No incident resolved in this period."], None, None),
    ]


TITLE = "Service report"


def markdown(r: dict) -> str:
    lines = [f"# {TITLE}", ""]
    for heading, texts, rows, header in _sections(r):
        lines += [f"## {heading}", ""]
        lines += [f"- {t}" for t in texts]
        if rows is not None and header is not None:
            lines += ["", "| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
            lines += ["| " + " | ".join(c.replace("|", "\\|") for c in row) + " |" for row in rows]
        lines.append("")
    return "\n".join(lines)


def page_header(r: dict) -> str:
    return f"Service report · last {r['days']} days"


def pdf(r: dict) -> bytes:
    blocks: list[dict] = [{"type": "title", "text": TITLE}]
    for heading, texts, rows, header in _sections(r):
        blocks.append({"type": "heading", "text": heading})
        if heading == "Summary" and rows:
            blocks.append({"type": "kv", "items": [(k, v) for k, v in rows]})
            continue
        if texts:
            blocks.append({"type": "bullets", "items": texts})
        if rows is not None and header is not None:
            blocks.append({"type": "table", "header": header, "rows": rows, "widths": []})
    created = clock.now().strftime("D:%Y%m%d%H%M%SZ")
    return native.pdf_render(blocks, page_header(r), TITLE, "Vostrelane", created)
