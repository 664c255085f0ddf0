"""GET /api/work/cases: the work list of cases, filtered and paged, with its counts."""
from __future__ import annotations

import math
import sqlite3
from typing import Literal

from fastapi import APIRouter, Depends, Query

from app import clock
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

RESOLVED_DAYS = 30


def like_pattern(text: str) -> str:
    """A LIKE pattern that matches the text anywhere, its own % and _ taken literally."""
    escaped = text.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_")
    return f"%{escaped}%"


@router.get("/work/cases")
def cases(
    state: Literal["open", "resolved", "all"] = "open",
    page: int = Query(1, ge=1),
    size: int = Query(25, ge=1, le=200),
    q: str = "",
    opened_by: str = "",
    conn: sqlite3.Connection = Depends(connection),
    _: Viewer = Depends(viewer),
) -> dict:
    since = clock.ago(days=RESOLVED_DAYS)
    where, params = [], []
    if q.strip():
        where.append("(c.title LIKE ? ESCAPE '\\' OR t.name LIKE ? ESCAPE '\\')")
        params += [like_pattern(q.strip())] * 2
    if opened_by:
        where.append("c.opened_by = ?")
        params.append(opened_by)
    base = "FROM cases c LEFT JOIN things t ON t.id = c.about_id LEFT JOIN passes p ON p.key = c.opened_by"
    filtered = " AND ".join(where) or "1"

    counted = conn.execute(
        f"""SELECT COUNT(CASE WHEN c.status != 'resolved' THEN 1 END),
                   COUNT(CASE WHEN c.status = 'resolved' AND c.resolved_at >= ? THEN 1 END)
            {base} WHERE {filtered}""",
        [since, *params],
    ).fetchone()
    in_state = {
        "open": ("c.status != 'resolved'", []),
        "resolved": ("c.status = 'resolved' AND c.resolved_at >= ?", [since]),
        "all": ("1", []),
    }[state]
    total = {"open": counted[0], "resolved": counted[1]}.get(state)
    if total is None:
        total = conn.execute(f"SELECT COUNT(*) {base} WHERE {filtered}", params).fetchone()[0]
    order = "c.resolved_at DESC" if state == "resolved" else "c.opened_at DESC"
    rows = conn.execute(
        f"""SELECT c.id, c.title, c.status, c.about_id, t.name AS about_name, t.kind AS about_kind,
                   c.opened_by, COALESCE(p.label, c.opened_by) AS opened_by_label, c.opened_at
            {base} WHERE {filtered} AND {in_state[0]} ORDER BY {order}, c.id LIMIT ? OFFSET ?""",
        [*params, *in_state[1], size, (page - 1) * size],
    )
    return {
        "rows": [
            {
                "id": r["id"],
                "title": r["title"],
                "status": r["status"],
                "about": {"id": r["about_id"], "name": r["about_name"], "kind": r["about_kind"]}
                if r["about_name"] is not None
                else None,
                "opened_by": r["opened_by"],
                "opened_by_label": r["opened_by_label"],
                "opened_at": r["opened_at"],
            }
            for r in rows
        ],
        "counts": {"open": counted[0], "resolved": counted[1]},
        "total": total,
        "page": page,
        "pages": max(1, math.ceil(total / size)),
        "size": size,
        "passes": [dict(r) for r in conn.execute("SELECT key, label FROM passes WHERE key != 'work' ORDER BY label")],
    }
