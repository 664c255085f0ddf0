"""GET /api/things and /api/things/{thing}: every kind as a list, every thing as a page; saved views."""
from __future__ import annotations

import json
import math
import re
import sqlite3
from typing import Literal

from fastapi import APIRouter, Depends, HTTPException, Query

from app.access import Viewer, viewer
from app.db import connection
from app.ingress import json_body
from app.knowledge.kinds import KINDS, plural, rows
from app.knowledge.page import find, thing_page
from app.knowledge.query import OPERATORS, matches, ordered, parse_filter, search

router = APIRouter()

VIEW_ID = re.compile(r"^[a-z0-9]+(?:-[a-z0-9]+)*$")


@router.get("/things")
def things(
    kind: str,
    q: str = "",
    f: list[str] = Query(default=[]),
    sort: str = "",
    dir: Literal["asc", "desc"] = "asc",
    page: int = Query(1, ge=1),
    size: int = Query(25, ge=1, le=200),
    conn: sqlite3.Connection = Depends(connection),
    _: Viewer = Depends(viewer),
) -> dict:
    known = KINDS.get(kind)
    if known is None:
        raise HTTPException(404, f"No kind of thing is called {kind}.")
    try:
        filters = [parse_filter(text) for text in f]
    except ValueError as exc:
        raise HTTPException(422, str(exc).capitalize() + ".") from None
    listed, truncated = rows(conn, known)
    if q.strip():
        listed = search(conn, listed, q.strip())
    listed = [r for r in listed if all(matches(r, one) for one in filters)]
    listed = ordered(listed, sort or None, dir == "desc")
    total = len(listed)
    plural_name, says = plural(conn, kind)
    return {
        "view": {
            "label": known.label, "plural": plural_name, "says": says,
            "columns": [{"path": c.path, "label": c.label, "type": c.type, "priority": c.priority} for c in known.columns],
            "status": {"attr": known.status} if known.status else None,
        },
        "rows": [
            {
                "id": r.id, "name": r.name, "tone": known.tones.get(r.values.get(known.status or ""), "neutral"),
                "disputed": r.disputed,
                "cells": {
                    c.path: {"value": r.values[c.path], "contested": c.path in r.contested, "link": r.links.get(c.path)}
                    for c in known.columns
                },
            }
            for r in listed[(page - 1) * size: page * size]
        ],
        "total": total, "page": page, "pages": max(1, math.ceil(total / size)), "size": size, "truncated": truncated,
    }


@router.get("/things/{thing:path}")
def thing(thing: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    found = find(conn, thing)
    if found is None:
        raise HTTPException(404, "No such thing is known.")
    return thing_page(conn, *found)


def _checked_view(view: object) -> dict:
    if not isinstance(view, dict):
        raise HTTPException(422, "Send the view as {\"view\": {...}}.")
    kind, vid, name = view.get("kind"), view.get("id"), str(view.get("name") or "").strip()
    if kind not in KINDS:
        raise HTTPException(422, "The view's kind is not known.")
    if not isinstance(vid, str) or len(vid) > 60 or not VIEW_ID.match(vid):
        raise HTTPException(422, "A view's id is lower-case letters and digits joined by dashes, at most 60 characters.")
    if not name:
        raise HTTPException(422, "Give the view a name.")
    filters = view.get("filter") or []
    if not isinstance(filters, list) or not all(
        isinstance(x, dict) and isinstance(x.get("attr"), str) and x.get("op") in OPERATORS for x in filters
    ):
        raise HTTPException(422, f"Each filter is {{attr, op, value}} with an operator of {', '.join(OPERATORS)}.")
    sort = view.get("sort")
    if sort is not None and not (isinstance(sort, dict) and isinstance(sort.get("attr"), str)
                                 and sort.get("dir") in ("asc", "desc")):
        raise HTTPException(422, "The sort is {attr, dir} with dir asc or desc.")
    columns = view.get("columns")
    if columns is not None and not (isinstance(columns, list) and all(isinstance(c, str) for c in columns)):
        raise HTTPException(422, "The columns are a list of column paths.")
    layout = view.get("layout") or "table"
    if layout not in ("table", "board"):
        raise HTTPException(422, "The layout is table or board.")
    group = view.get("group")
    return {
        "id": vid, "kind": kind, "name": name[:200],
        "filter": [{"attr": x["attr"], "op": x["op"], "value": str(x.get("value") or "")} for x in filters],
        "sort": sort, "columns": columns, "text": str(view.get("text") or ""), "layout": layout,
        "group": group if isinstance(group, str) and group else None,
    }


@router.post("/views", status_code=201)
def save_view(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
              who: Viewer = Depends(viewer)) -> dict:
    if not who.name:
        raise HTTPException(403, "Say who you are first: a saved view belongs to a person.")
    v = _checked_view(body.get("view"))
    conn.execute(
        """INSERT INTO views (id, owner, kind, name, filter, sort, columns, text, layout, grp)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
           ON CONFLICT (owner, id) DO UPDATE SET kind = excluded.kind, name = excluded.name, filter = excluded.filter,
             sort = excluded.sort, columns = excluded.columns, text = excluded.text, layout = excluded.layout,
             grp = excluded.grp""",
        (v["id"], who.name, v["kind"], v["name"], json.dumps(v["filter"]), json.dumps(v["sort"]) if v["sort"] else None,
         json.dumps(v["columns"]) if v["columns"] is not None else None, v["text"], v["layout"], v["group"]),
    )
    return {key: value for key, value in v.items() if value is not None}


@router.delete("/views/{view}")
def remove_view(view: str, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    gone = conn.execute("DELETE FROM views WHERE owner = ? AND id = ?", (who.name or "", view)).rowcount \
        if who.name else 0
    if not gone:
        raise HTTPException(404, "You have no view with that id.")
    return {"removed": view}
