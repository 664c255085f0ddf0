"""Incidents as the desk, the wall and the briefing read them, derived from the base tables
on every read so that each screen counts the same customers, suppliers and times."""
from __future__ import annotations

import json
import sqlite3

from app import clock, network_graph

INCIDENTS = "c.opened_by != 'work'"


def _customer_counts(conn: sqlite3.Connection, ids: list[str]) -> dict[str, tuple[int, int, int]]:
    if not ids:
        return {}
    marks = ",".join("?" for _ in ids)
    rows = conn.execute(
        f"""SELECT cc.case_id, COUNT(*), COUNT(CASE WHEN cu.sla_tier IS NOT NULL THEN 1 END), SUM(cc.seen_affected)
            FROM case_customers cc JOIN customers cu ON cu.id = cc.customer_id
            WHERE cc.case_id IN ({marks}) GROUP BY cc.case_id""",
        ids,
    )
    return {r[0]: (r[1], r[2], r[3] or 0) for r in rows}


def _suppliers(conn: sqlite3.Connection, ids: list[str]) -> dict[str, list[str]]:
    out: dict[str, list[str]] = {}
    if not ids:
        return out
    marks = ",".join("?" for _ in ids)
    for r in conn.execute(
        f"""SELECT cs.case_id, s.name FROM case_suppliers cs JOIN suppliers s ON s.id = cs.supplier_id
            WHERE cs.case_id IN ({marks}) ORDER BY cs.engaged_at, s.name""",
        ids,
    ):
        out.setdefault(r[0], []).append(r[1])
    return out


def root_cause(row: sqlite3.Row, full: bool = False) -> dict | None:
    if not row["cause_name"]:
        return None
    cause = {"name": row["cause_name"], "statement": row["cause_statement"], "incident_type": row["incident_type"]}
    if full:
        cause.update({
            "cause_class": row["cause_class"], "kind": row["cause_kind"], "priority": row["priority"],
            "confidence": row["cause_confidence"], "confirmed": bool(row["cause_confirmed"]),
        })
    return cause


def summaries(conn: sqlite3.Connection, hours: float, where: str = "", params: tuple = ()) -> list[dict]:
    """Open incidents and those resolved within `hours`, newest first."""
    since = clock.ago(hours=hours)
    rows = conn.execute(
        f"""SELECT c.* FROM cases c WHERE {INCIDENTS} AND (c.status != 'resolved' OR c.resolved_at >= ?) {where}
            ORDER BY c.opened_at DESC, c.id""",
        (since, *params),
    ).fetchall()
    ids = [r["id"] for r in rows]
    counts = _customer_counts(conn, ids)
    suppliers = _suppliers(conn, ids)
    out = []
    for r in rows:
        customers, sla, seen = counts.get(r["id"], (0, 0, 0))
        summary = {
            "id": r["id"], "status": r["status"], "phase": r["phase"], "title": r["title"],
            "customers": customers, "sla_customers": sla, "customers_seen": seen, "owner": r["owner"],
            "suppliers": suppliers.get(r["id"], []), "opened_at": r["opened_at"], "on_a_ticket": r["ticket"] is not None,
        }
        for key, value in (("root_cause", root_cause(r)), ("repeat_of", r["repeat_of"]), ("ticket", r["ticket"])):
            if value is not None:
                summary[key] = value
        out.append(summary)
    return out


def case_row(conn: sqlite3.Connection, case_id: str) -> sqlite3.Row | None:
    return conn.execute("SELECT * FROM cases WHERE id = ?", (case_id,)).fetchone()


def fault_path(conn: sqlite3.Connection, row: sqlite3.Row) -> list[dict]:
    """Hops from the core to the cause and on to who is hit, along the network graph."""
    network = network_graph.current(conn)
    about = row["about_id"]
    target = about
    if about and about.startswith("link:"):
        link = conn.execute("SELECT b_site FROM links WHERE id = ?", (about,)).fetchone()
        target = link["b_site"] if link else None
    if not target or target not in network.kinds or network.kinds[target] == "customer":
        return []
    way = network.path(target) or []
    hops_state = {h["entity_id"]: h for h in conn.execute("SELECT * FROM case_hops WHERE case_id = ?", (row["id"],))}
    links = {r["id"]: r for r in conn.execute(
        "SELECT l.id, l.name, l.a_site, s.name AS owner FROM links l LEFT JOIN suppliers s ON s.id = l.supplier_id")}
    if about and about.startswith("link:") and way:
        # The path runs over the cut link, not the way around it the graph would take today.
        cut = links.get(about)
        prior = network.path(cut["a_site"]) if cut else None
        if prior is not None:
            way = [*prior, (target, about)]
    path: list[dict] = []
    for node, edge in way:
        if edge in links:
            state = hops_state.get(edge)
            path.append({"kind": "link", "name": links[edge]["name"], "site": None,
                         "state": state["state"] if state else "up", "role": state["role"] if state else "path",
                         "events": state["events"] if state else 0, "owner": links[edge]["owner"] or "ours"})
        state = hops_state.get(node)
        kind = network.kinds.get(node)
        site = None
        if kind == "device":
            found = conn.execute("SELECT s.name FROM devices d JOIN sites s ON s.id = d.site_id WHERE d.id = ?", (node,)).fetchone()
            site = found["name"] if found else None
        path.append({"kind": "device", "name": network.names.get(node, node), "site": site if kind == "device" else network.names.get(node),
                     "state": state["state"] if state else "up", "role": state["role"] if state else "path",
                     "events": state["events"] if state else 0})
    customers = conn.execute(
        "SELECT COUNT(*) AS n, SUM(seen_affected) AS seen, COUNT(DISTINCT cu.device_id) AS devices"
        " FROM case_customers cc JOIN customers cu ON cu.id = cc.customer_id WHERE cc.case_id = ?",
        (row["id"],),
    ).fetchone()
    impaired = conn.execute(
        "SELECT COUNT(DISTINCT cu.device_id) FROM case_customers cc JOIN customers cu ON cu.id = cc.customer_id"
        " WHERE cc.case_id = ? AND cc.seen_affected = 1",
        (row["id"],),
    ).fetchone()[0]
    if customers["n"]:
        path.append({"kind": "impact", "name": "Customers behind it", "site": None, "state": "down", "role": "path", "events": 0,
                     "customers": customers["n"], "seen": customers["seen"] or 0, "devices": customers["devices"],
                     "devices_impaired": impaired})
    return path


def _json(text: str | None, default):
    return json.loads(text) if text else default


def detail(conn: sqlite3.Connection, row: sqlite3.Row) -> dict:
    case_id = row["id"]
    summary = summaries(conn, 24 * 365 * 10, "AND c.id = ?", (case_id,))
    base = summary[0] if summary else {"customers": 0, "sla_customers": 0, "customers_seen": 0}
    customers = conn.execute(
        """SELECT cu.id, cu.name, cu.sla_tier, cc.seen_affected FROM case_customers cc JOIN customers cu ON cu.id = cc.customer_id
           WHERE cc.case_id = ? ORDER BY cc.seen_affected DESC, cu.sla_tier IS NULL, cu.name""",
        (case_id,),
    ).fetchall()
    tickets = conn.execute(
        """SELECT s.name AS supplier, t.* FROM supplier_tickets t JOIN suppliers s ON s.id = t.supplier_id
           WHERE t.case_id = ? ORDER BY t.logged_at""",
        (case_id,),
    ).fetchall()
    briefing = conn.execute("SELECT * FROM briefings WHERE case_id = ?", (case_id,)).fetchone()
    models = conn.execute("SELECT COUNT(*), COALESCE(SUM(cost_usd), 0) FROM model_calls WHERE case_id = ?", (case_id,)).fetchone()
    return {
        "id": case_id, "title": row["title"], "phase": row["phase"], "status": row["status"], "opened_at": row["opened_at"],
        "ticket": row["ticket"], "repeat_of": row["repeat_of"], "ticket_due": row["ticket_due"], "owner": row["owner"],
        "domain": row["fault_domain"], "root_cause": root_cause(row, full=True),
        "customers": base["customers"], "customers_seen": base["customers_seen"], "sla_customers": base["sla_customers"],
        "customer_tickets": conn.execute("SELECT COUNT(*) FROM customer_tickets WHERE case_id = ?", (case_id,)).fetchone()[0],
        "customers_list": [{"id": c["id"], "name": c["name"], "sla": c["sla_tier"], "seen_affected": bool(c["seen_affected"])}
                           for c in customers],
        "path": fault_path(conn, row),
        "decision": {
            **({"our_side_cleared": bool(row["our_side_cleared"])} if row["our_side_cleared"] is not None else {}),
            "customer_action": bool(row["customer_action"]), "reasons": _json(row["decision_reasons"], []),
        },
        "supplier_tickets": [
            {k: t[k] for k in ("supplier", "channel", "mode", "their_ref", "state", "logged_at", "acknowledged_at", "eta",
                               "chases", "escalation_level", "cause")}
            for t in tickets
        ],
        "briefing": {"overlay_next": _json(briefing["overlay_next"], []), "for_people": _json(briefing["for_people"], [])}
        if briefing else None,
        "drafts": [
            {"id": d["id"], "kind": d["kind"], "input": _json(d["input"], {}), "output": _json(d["output"], {})}
            for d in conn.execute("SELECT * FROM drafts WHERE case_id = ? AND approved_at IS NULL ORDER BY id", (case_id,))
        ],
        "timeline": [
            {"id": e["id"], "event_type": e["event_type"], "probable_cause": e["probable_cause"], "impact": e["impact"],
             "problem": bool(e["problem"]), "at": e["at"], "since": e["since"], "host": e["host"], "interface": e["interface"],
             "source": e["source"], "text": e["text"]}
            for e in conn.execute("SELECT * FROM case_events WHERE case_id = ? ORDER BY at, id", (case_id,))
        ],
        "trail": [
            {"id": a["id"], "at": a["at"], "kind": a["kind"], "actor": a["actor"], "outcome": a["outcome"],
             "input": _json(a["input"], {"label": a["label"]}), "output": _json(a["output"], {})}
            for a in conn.execute("SELECT * FROM activity WHERE case_id = ? ORDER BY at, id", (case_id,))
        ],
        "models": {"calls": models[0], "cost_usd": round(models[1], 6)},
    }


def handover(conn: sqlite3.Connection) -> dict:
    """Where each open incident stands, for the people who take over."""
    shift = conn.execute("SELECT MAX(posted_at) FROM briefings").fetchone()[0]
    cases = []
    now = clock.now()
    for s in summaries(conn, 0):
        if s["status"] == "resolved":
            continue
        row = case_row(conn, s["id"])
        briefing = conn.execute("SELECT * FROM briefings WHERE case_id = ?", (s["id"],)).fetchone()
        tickets = conn.execute(
            """SELECT su.name, t.state, t.their_ref FROM supplier_tickets t JOIN suppliers su ON su.id = t.supplier_id
               WHERE t.case_id = ? ORDER BY t.logged_at""",
            (s["id"],),
        ).fetchall()
        cases.append({
            "case_id": s["id"], "title": s["title"], "phase": s["phase"],
            "open_for_minutes": round((now - clock.parse(s["opened_at"])).total_seconds() / 60),
            "customers_affected": s["customers"],
            "customer_tickets": conn.execute("SELECT COUNT(*) FROM customer_tickets WHERE case_id = ?", (s["id"],)).fetchone()[0],
            "owner": s["owner"], "fault_domain": row["fault_domain"],
            "root_cause": {"what": row["cause_statement"] or row["cause_name"], "confidence": row["cause_confidence"],
                           "confirmed": bool(row["cause_confirmed"])} if row["cause_name"] else None,
            "overlay_next": _json(briefing["overlay_next"], []) if briefing else [],
            "for_people": _json(briefing["for_people"], []) if briefing else [],
            "suppliers": [{"supplier": t["name"], "state": t["state"], "their_ref": t["their_ref"]} for t in tickets],
        })
    return {"shift": shift, "cases": cases}
