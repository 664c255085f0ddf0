"""One thing's page: its details with the tools that said them, disputes, links, history, changes, names."""
from __future__ import annotations

import json
import sqlite3

from app.knowledge.kinds import KINDS, Kind, Row, claims, contested, plural, rows

NAME_KINDS = {"billing": "account number", "tickets": "circuit or ticket reference", "radios": "radio name",
              "routers": "site code"}


def find(conn: sqlite3.Connection, thing: str) -> tuple[Kind, Row] | None:
    found = conn.execute("SELECT kind FROM things WHERE id = ?", (thing,)).fetchone()
    if not found:
        return None
    kind = KINDS[found["kind"]]
    listed, _ = rows(conn, kind, thing)
    return (kind, listed[0]) if listed else None


def _last_heard(conn: sqlite3.Connection) -> dict[str, str]:
    return {r["source"]: r["at"] for r in conn.execute("SELECT source, MAX(at) AS at FROM source_events GROUP BY source")}


def _links_in(conn: sqlite3.Connection, thing: str) -> list[dict]:
    found = []
    for kind in KINDS.values():
        pointing = [c for c in kind.columns if c.type == "link"]
        if not pointing or kind.sql is None:
            continue
        for row in rows(conn, kind)[0]:
            for column in pointing:
                if row.links.get(column.path) == thing:
                    found.append({"says": column.says, "id": row.id, "name": row.name, "kind": kind.kind,
                                  "contested": column.path in row.contested, "tools": list(column.tools)})
    return found


def thing_page(conn: sqlite3.Connection, kind: Kind, row: Row) -> dict:
    heard = _last_heard(conn)
    said = claims(conn, row.id)
    names = {n["thing_id"]: n["name"] for n in conn.execute("SELECT id AS thing_id, name FROM things")}
    kinds_of = {n["id"]: n["kind"] for n in conn.execute("SELECT id, kind FROM things")}
    details, disputes, tools_known = [], [], set()
    for column in kind.columns:
        value = row.values.get(column.path)
        if column.path == kind.status or value is None:
            continue
        claimed = said.get((row.id, column.path), [])
        others = contested(value, claimed)
        tools = [{"tool": t, "at": heard.get(t)} for t in column.tools]
        tools += [{"tool": c["tool"], "at": c["at"]} for c in claimed]
        tools_known.update(t["tool"] for t in tools)
        details.append({"attribute": column.path, "label": column.label, "value": value, "contested": bool(others),
                        "others": others, "tools": tools})
        if others:
            record_tools = " and ".join(column.tools) or "the record"
            theirs = "; ".join(f'{c["tool"]} says {c["value"]}' for c in claimed)
            disputes.append({"attribute": column.path, "why": f"{record_tools} says {value}; {theirs}."})
    links_out = [
        {"says": c.says, "id": row.links[c.path], "name": names.get(row.links[c.path], row.links[c.path]),
         "kind": kinds_of.get(row.links[c.path]), "contested": c.path in row.contested, "tools": list(c.tools)}
        for c in kind.columns if c.type == "link" and row.links.get(c.path)
    ]
    history = [
        {"at": r["opened_at"], "tool": r["tool"], "record": r["title"]}
        for r in conn.execute(
            """SELECT DISTINCT k.opened_at, COALESCE(p.label, k.opened_by) AS tool, k.title
               FROM cases k LEFT JOIN passes p ON p.key = k.opened_by LEFT JOIN case_customers cc ON cc.case_id = k.id
               WHERE k.about_id = ? OR cc.customer_id = ?""", (row.id, row.id))
    ]
    history += [{"at": c["at"], "tool": c["tool"], "record": f'{c["attribute"]}: {c["value"]}'}
                for cs in said.values() for c in cs]
    history += [{"at": n["at"], "tool": n["by"], "record": n["note"]}
                for n in conn.execute("SELECT * FROM thing_notes WHERE thing_id = ?", (row.id,))]
    history.sort(key=lambda h: h["at"] or "", reverse=True)
    changes = [
        {"id": c["id"], "says": (json.loads(c["says"]) or [""])[0], "status": c["status"], "at": c["planned_at"]}
        for c in conn.execute(
            """SELECT * FROM changes WHERE device_id = ? OR id IN (SELECT change_id FROM change_things WHERE thing_id = ?)
               ORDER BY planned_at DESC""", (row.id, row.id))
    ]
    known_as = [{"tool": n["tool"], "alias": n["alias"], "kind": NAME_KINDS.get(n["tool"], "name")}
                for n in conn.execute("SELECT * FROM thing_names WHERE thing_id = ? ORDER BY tool, alias", (row.id,))]
    tools_known.update(n["tool"] for n in known_as)
    first = conn.execute(
        f"SELECT MIN(attached_at) FROM sources WHERE name IN ({','.join('?' * len(tools_known))})", sorted(tools_known)
    ).fetchone()[0] if tools_known else None
    status = row.values.get(kind.status) if kind.status else None
    label, _ = plural(conn, kind.kind)
    return {
        "id": row.id, "kind": kind.kind, "name": row.name,
        "status": {"value": status, "tone": kind.tones.get(status, "neutral")} if status else None,
        "view": {"label": kind.label, "plural": label},
        "first_seen": first, "details": details, "disputes": disputes,
        "links_out": links_out, "links_in": _links_in(conn, row.id),
        "history": history, "changes": changes, "known_as": known_as,
    }
