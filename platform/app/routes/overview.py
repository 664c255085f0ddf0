"""GET /api/console/overview: the state of the network's work, every figure counted from the base tables."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app import clock
from app.access import Viewer, viewer
from app.db import connection
from app.knowledge.patterns import waiting_count

router = APIRouter()

# Open incidents: work items are cases too, but not incidents. The status
# test is the same as status != 'resolved' (the table's check allows only
# these), written so that it can use the index on status.
OPEN = "status IN ('open', 'investigating') AND opened_by != 'work'"


def _count(conn: sqlite3.Connection, sql: str, *params) -> int:
    return conn.execute(sql, params).fetchone()[0]


def sources(conn: sqlite3.Connection, hour_ago: str) -> list[dict]:
    """Connected tools with their last sighting and their events in the last hour."""
    rows = conn.execute(
        """SELECT s.name, s.label, s.kind, MAX(e.at) AS last_seen,
                  COUNT(CASE WHEN e.at >= ? THEN 1 END) AS events_last_hour
           FROM sources s LEFT JOIN source_events e ON e.source = s.name
           GROUP BY s.name ORDER BY s.label""",
        (hour_ago,),
    )
    return [dict(row) for row in rows]


def for_people(conn: sqlite3.Connection) -> list[dict]:
    """What waits for a person, said in words: open questions and changes that wait for a yes.

    `title` is the case it belongs to (or the question or change itself when it has none)."""
    waiting = [
        {"item": f"answer: {r['says']}", "title": r["case_title"] or r["says"], "case_id": r["case_id"]}
        for r in conn.execute(
            "SELECT q.says, q.case_id, c.title AS case_title FROM questions q LEFT JOIN cases c ON c.id = q.case_id "
            "WHERE q.answered_at IS NULL ORDER BY q.asked_at, q.id"
        )
    ]
    waiting += [
        {
            "item": f"approve the change to {r['target'] or 'the network'}",
            "title": r["case_title"] or r["diagnosis"] or "A change waits for approval",
            "case_id": r["case_id"],
        }
        for r in conn.execute(
            "SELECT ch.diagnosis, ch.case_id, c.title AS case_title, d.name AS target FROM changes ch "
            "LEFT JOIN cases c ON c.id = ch.case_id LEFT JOIN devices d ON d.id = ch.device_id "
            "WHERE ch.status = 'awaiting_approval' ORDER BY ch.planned_at, ch.id"
        )
    ]
    return waiting


def activity(conn: sqlite3.Connection, limit: int = 30) -> list[dict]:
    rows = conn.execute(
        """SELECT a.id, a.kind, a.label, a.outcome, a.at, a.detail, a.actor, a.case_id, c.title
           FROM activity a LEFT JOIN cases c ON c.id = a.case_id
           ORDER BY a.at DESC, a.id LIMIT ?""",
        (limit,),
    )
    return [{k: v for k, v in dict(r).items() if v is not None} for r in rows]


@router.get("/console/overview")
def overview(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    now = clock.now()
    day_ago = clock.ago(hours=24)
    open_cases = _count(conn, f"SELECT COUNT(*) FROM cases WHERE {OPEN}")
    on_tickets = _count(conn, f"SELECT COUNT(*) FROM cases WHERE {OPEN} AND ticket IS NOT NULL")
    affected = conn.execute(
        f"""SELECT COUNT(DISTINCT cc.customer_id), COUNT(DISTINCT CASE WHEN cu.sla_tier IS NOT NULL THEN cu.id END)
            FROM case_customers cc JOIN cases c ON c.id = cc.case_id JOIN customers cu ON cu.id = cc.customer_id
            WHERE c.{OPEN}"""
    ).fetchone()
    models = conn.execute(
        "SELECT model, ROUND(SUM(cost_usd), 6) AS cost_usd, COUNT(*) AS calls FROM model_calls WHERE at >= ? "
        "GROUP BY model ORDER BY model",
        (day_ago,),
    )
    last_action = conn.execute("SELECT MAX(at) FROM activity WHERE actor NOT LIKE 'human%'").fetchone()[0]
    return {
        "now": clock.iso(now),
        "open": open_cases,
        "on_tickets": on_tickets,
        "tracked_internally": open_cases - on_tickets,
        "customers_affected": affected[0],
        "sla_customers_affected": affected[1],
        "suppliers_engaged": _count(
            conn,
            f"""SELECT COUNT(DISTINCT cs.supplier_id) FROM case_suppliers cs JOIN cases c ON c.id = cs.case_id
                WHERE c.{OPEN} AND cs.released_at IS NULL""",
        ),
        "resolved_24h": _count(conn, "SELECT COUNT(*) FROM cases WHERE status = 'resolved' AND resolved_at >= ?", day_ago),
        "restored_watching": _count(conn, f"SELECT COUNT(*) FROM cases WHERE {OPEN} AND phase = 'restored'"),
        "models_24h": [dict(r) for r in models],
        "for_people": for_people(conn),
        "patterns_waiting": waiting_count(conn),
        "activity": activity(conn),
        "overlay_last_action": last_action,
        "sources": sources(conn, clock.ago(hours=1)),
    }
