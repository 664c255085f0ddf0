"""Whether each case is in the person's focus: it touches a site or a supplier their view
names. Without a personal view that names any, cases carry no `in_focus` at all."""
from __future__ import annotations

import sqlite3

from app import lens


def _sites_of(conn: sqlite3.Connection, ids: list[str]) -> dict[str, set[str]]:
    """The sites a case touches: where its customers are served, and where its device or link is."""
    marks = ",".join("?" * len(ids))
    found: dict[str, set[str]] = {}
    for r in conn.execute(
        f"""SELECT cc.case_id, s.name FROM case_customers cc JOIN customers c ON c.id = cc.customer_id
                JOIN sites s ON s.id = c.site_id WHERE cc.case_id IN ({marks})
            UNION SELECT k.id, s.name FROM cases k JOIN devices d ON d.id = k.about_id JOIN sites s ON s.id = d.site_id
                WHERE k.id IN ({marks})
            UNION SELECT k.id, s.name FROM cases k JOIN links l ON l.id = k.about_id
                JOIN sites s ON s.id IN (l.a_site, l.b_site) WHERE k.id IN ({marks})""",
        (*ids, *ids, *ids),
    ):
        found.setdefault(r[0], set()).add(r[1])
    return found


def mark(conn: sqlite3.Connection, person: str | None, summaries: list[dict]) -> list[dict]:
    view = lens.read(conn, person)
    sites, suppliers = set(view["focus"]["sites"]), set(view["focus"]["suppliers"])
    if not view["personal"] or not (sites or suppliers) or not summaries:
        return summaries
    touched = _sites_of(conn, [s["id"] for s in summaries])
    for s in summaries:
        s["in_focus"] = bool(touched.get(s["id"], set()) & sites or set(s["suppliers"]) & suppliers)
    return summaries
