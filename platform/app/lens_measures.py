"""What each lens measures, counted from the base tables on every read."""
from __future__ import annotations

import sqlite3
from collections.abc import Callable

from app import clock

OPEN = "status != 'resolved'"


def _one(conn: sqlite3.Connection, sql: str, *params) -> float:
    return conn.execute(sql, params).fetchone()[0] or 0


def _affected(conn: sqlite3.Connection, sla_only: bool = False) -> int:
    sla = " AND c.sla_tier IS NOT NULL" if sla_only else ""
    return int(_one(conn, f"""SELECT COUNT(DISTINCT cc.customer_id) FROM case_customers cc JOIN cases k ON k.id = cc.case_id
                              JOIN customers c ON c.id = cc.customer_id WHERE k.{OPEN}{sla}"""))


def _measure(label: str, value: float | int | str, sub: str, bad: bool, tone: str = "critical") -> dict:
    return {"label": label, "value": value, "sub": sub, "tone": tone if bad else "ok"}


def _operator(conn: sqlite3.Connection) -> list[dict]:
    cases = int(_one(conn, f"SELECT COUNT(*) FROM cases WHERE {OPEN}"))
    affected = _affected(conn)
    waiting = int(_one(conn, "SELECT COUNT(*) FROM changes WHERE status = 'awaiting_approval'"))
    questions = int(_one(conn, "SELECT COUNT(*) FROM questions WHERE answered_at IS NULL"))
    return [
        _measure("Open incidents", cases, "being worked now", cases > 0, "major"),
        _measure("Customers affected", affected, "by the open incidents", affected > 0),
        _measure("Changes waiting", waiting, "for a person's yes", waiting > 0, "minor"),
        _measure("Questions open", questions, "the platform asks you", questions > 0, "minor"),
    ]


def _engineer(conn: sqlite3.Connection) -> list[dict]:
    devices = int(_one(conn, "SELECT COUNT(*) FROM devices"))
    links = int(_one(conn, f"SELECT COUNT(DISTINCT about_id) FROM cases WHERE {OPEN} AND about_id LIKE 'link:%'"))
    done = int(_one(conn, "SELECT COUNT(*) FROM changes WHERE status = 'committed' AND planned_at >= ?", clock.ago(days=1)))
    undone = int(_one(conn, "SELECT COUNT(*) FROM changes WHERE status IN ('rolled_back', 'needs_human')"))
    return [
        _measure("Devices", devices, "known to the tools", False),
        _measure("Links impaired", links, "with an open incident", links > 0, "major"),
        _measure("Changes done", done, "in the last day", False),
        _measure("Changes undone or stuck", undone, "rolled back or needing a person", undone > 0, "major"),
    ]


def _customer_care(conn: sqlite3.Connection) -> list[dict]:
    affected, sla = _affected(conn), _affected(conn, sla_only=True)
    customers = int(_one(conn, "SELECT COUNT(*) FROM customers"))
    return [
        _measure("Customers affected", affected, f"of {customers}", affected > 0),
        _measure("With a service level", sla, "among those affected", sla > 0),
    ]


def _finance(conn: sqlite3.Connection) -> list[dict]:
    sla = _affected(conn, sla_only=True)
    past_due = float(_one(conn, "SELECT SUM(past_due) FROM customer_billing"))
    month = clock.iso(clock.now().replace(day=1, hour=0, minute=0, second=0, microsecond=0))
    spend = float(_one(conn, "SELECT SUM(cost_usd) FROM model_calls WHERE at >= ?", month))
    return [
        _measure("Service levels at risk", sla, "customers with an SLA affected now", sla > 0),
        _measure("Past due", round(past_due, 2), "owed by customers", past_due > 0, "minor"),
        _measure("AI this month", round(spend, 2), "US dollars spent on models", False),
    ]


MEASURES: dict[str, Callable[[sqlite3.Connection], list[dict]]] = {
    "operator": _operator, "engineer": _engineer, "customer_care": _customer_care, "finance": _finance,
}
