"""Home arrangements: which sections a person's Home shows, in order. The workspace keeps one;
a person may keep their own, which stands until they go back to the workspace's."""
from __future__ import annotations

import json
import sqlite3

from fastapi import HTTPException

from app import clock

KINDS = ("decisions", "first_sight", "measures", "view", "cases", "pulse", "tools")
ROWS_MIN, ROWS_MAX, ROWS_DEFAULT = 1, 50, 5
TITLE_MAX = 80
SECTIONS_MAX = 20

WORKSPACE = ""


def arrangement(conn: sqlite3.Connection, person: str | None) -> dict:
    own = conn.execute("SELECT sections FROM home_arrangements WHERE owner = ?", (person,)).fetchone() if person else None
    if own:
        return {"sections": json.loads(own["sections"]), "yours": True}
    shared = conn.execute("SELECT sections FROM home_arrangements WHERE owner = ?", (WORKSPACE,)).fetchone()
    return {"sections": json.loads(shared["sections"]) if shared else [], "yours": False}


def _known_views(conn: sqlite3.Connection, person: str) -> set[str]:
    return {r["id"] for r in conn.execute("SELECT id FROM views WHERE owner IN ('', ?)", (person,))}


def checked(conn: sqlite3.Connection, person: str, sections: object) -> list[dict]:
    """The sections as kept, or a 422 naming what is wrong."""
    if not isinstance(sections, list) or not sections:
        raise HTTPException(422, "Send the sections as a list of one or more.")
    if len(sections) > SECTIONS_MAX:
        raise HTTPException(422, f"A Home holds at most {SECTIONS_MAX} sections.")
    views = _known_views(conn, person)
    kept = []
    for s in sections:
        if not isinstance(s, dict) or s.get("kind") not in KINDS:
            raise HTTPException(422, f"Each section is one of {', '.join(KINDS)}.")
        rows = s.get("rows", ROWS_DEFAULT)
        if isinstance(rows, bool) or not isinstance(rows, int) or not ROWS_MIN <= rows <= ROWS_MAX:
            raise HTTPException(422, f"A section shows {ROWS_MIN} to {ROWS_MAX} rows.")
        section: dict = {"kind": s["kind"], "rows": rows}
        if s["kind"] == "view":
            if s.get("view") not in views:
                raise HTTPException(422, "A view section names one of the saved views you can see.")
            section["view"] = s["view"]
        title = s.get("title")
        if title is not None:
            if not isinstance(title, str) or len(title.strip()) > TITLE_MAX:
                raise HTTPException(422, f"A section's title is text of at most {TITLE_MAX} characters.")
            if title.strip():
                section["title"] = title.strip()
        kept.append(section)
    return kept


def save(conn: sqlite3.Connection, owner: str, sections: list[dict]) -> None:
    conn.execute(
        "INSERT INTO home_arrangements (owner, sections, saved_at) VALUES (?, ?, ?) "
        "ON CONFLICT (owner) DO UPDATE SET sections = excluded.sections, saved_at = excluded.saved_at",
        (owner, json.dumps(sections), clock.iso(clock.now())),
    )
