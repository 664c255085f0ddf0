"""A person's own view ("lens"): what they look after first and how the wall is laid out.

`read` answers the person's view, or the standard view when they have none;
`write` stores a view after checking it; `reset` drops it. Views are kept per
person name, the name the session gives (or `by` where nobody signs in)."""
from __future__ import annotations

import json
import sqlite3
from typing import Any

from app import clock

PANELS = ("incidents", "needs_person", "at_risk", "site_health", "activity")
DENSITIES = ("comfortable", "compact")
NOTES_MAX = 300
# A view names a few sites and suppliers; more is no person's doing.
FOCUS_MAX = 200
NAME_MAX = 200


def standard() -> dict[str, Any]:
    return {
        "personal": False,
        "focus": {"sites": [], "suppliers": [], "sla_first": False},
        "order": list(PANELS),
        "density": "comfortable",
        "notes": "",
    }


def read(conn: sqlite3.Connection, person: str | None) -> dict[str, Any]:
    row = None
    if person:
        row = conn.execute(
            "SELECT focus_sites, focus_suppliers, sla_first, panel_order, density, notes FROM personal_views "
            "WHERE person = ?",
            (person,),
        ).fetchone()
    if row is None:
        return standard()
    return {
        "personal": True,
        "focus": {
            "sites": json.loads(row["focus_sites"]),
            "suppliers": json.loads(row["focus_suppliers"]),
            "sla_first": bool(row["sla_first"]),
        },
        "order": json.loads(row["panel_order"]),
        "density": row["density"],
        "notes": row["notes"],
    }


def _names(value: Any, what: str) -> list[str]:
    if value is None:
        return []
    if not isinstance(value, list) or len(value) > FOCUS_MAX:
        raise ValueError(f"The focus {what} must be a list of at most {FOCUS_MAX} names.")
    out: list[str] = []
    for item in value:
        if not isinstance(item, str) or not item.strip() or len(item) > NAME_MAX:
            raise ValueError(f"Each focus {what[:-1]} must be a name of 1 to {NAME_MAX} characters.")
        if item.strip() not in out:
            out.append(item.strip())
    return out


def check(view: dict[str, Any]) -> dict[str, Any]:
    """The view as it is stored, or ValueError saying what is wrong with it.

    Missing parts take the standard view's; the order keeps each known panel once."""
    base = standard()
    focus = view.get("focus") or {}
    if not isinstance(focus, dict):
        raise ValueError("The focus must be an object of sites, suppliers and sla_first.")
    order = view.get("order") or base["order"]
    if not isinstance(order, list) or not all(isinstance(k, str) for k in order):
        raise ValueError("The order must be a list of panel keys.")
    unknown = [k for k in order if k not in PANELS]
    if unknown:
        raise ValueError(f"There is no panel {unknown[0]!r}; the panels are {', '.join(PANELS)}.")
    density = view.get("density") or base["density"]
    if density not in DENSITIES:
        raise ValueError("The density must be comfortable or compact.")
    notes = view.get("notes") or ""
    if not isinstance(notes, str) or len(notes.strip()) > NOTES_MAX:
        raise ValueError(f"The note must be text of at most {NOTES_MAX} characters.")
    sla_first = focus.get("sla_first", False)
    if not isinstance(sla_first, bool):
        raise ValueError("sla_first must be true or false.")
    return {
        "personal": True,
        "focus": {
            "sites": _names(focus.get("sites"), "sites"),
            "suppliers": _names(focus.get("suppliers"), "suppliers"),
            "sla_first": sla_first,
        },
        "order": list(dict.fromkeys(order)),
        "density": density,
        "notes": notes.strip(),
    }


def write(conn: sqlite3.Connection, person: str, view: dict[str, Any]) -> dict[str, Any]:
    """Stores the person's view (see `check` for what is refused) and answers it as read back."""
    stored = check(view)
    conn.execute(
        """INSERT INTO personal_views (person, focus_sites, focus_suppliers, sla_first, panel_order, density, notes, saved_at)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?)
           ON CONFLICT (person) DO UPDATE SET focus_sites = excluded.focus_sites,
               focus_suppliers = excluded.focus_suppliers, sla_first = excluded.sla_first,
               panel_order = excluded.panel_order, density = excluded.density, notes = excluded.notes,
               saved_at = excluded.saved_at""",
        (
            person,
            json.dumps(stored["focus"]["sites"]),
            json.dumps(stored["focus"]["suppliers"]),
            int(stored["focus"]["sla_first"]),
            json.dumps(stored["order"]),
            stored["density"],
            stored["notes"],
            clock.iso(clock.now()),
        ),
    )
    return read(conn, person)


def reset(conn: sqlite3.Connection, person: str) -> dict[str, Any]:
    """Drops the person's own view; answers the standard view."""
    conn.execute("DELETE FROM personal_views WHERE person = ?", (person,))
    return standard()
