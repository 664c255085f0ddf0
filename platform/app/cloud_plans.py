"""A cloud request's plan: the resource changes its template makes, classed by the module,
as the steps of one Commit Deck change."""
from __future__ import annotations

import sqlite3

import vostrelane_native as native

from app import clock

PROVIDER_NAMES = {"aws": "AWS", "azure": "Azure", "azurerm": "Azure", "google": "Google Cloud"}


def address(resource: dict, workspace: str) -> str:
    return f"{resource['type']}.{workspace.replace('-', '_')}_{resource['name']}"


def resource_changes(resources: list[dict], workspace: str, before: dict | None, after: dict) -> list[dict]:
    """Create everything for a new setup; else update in place, or delete and create where
    a setting that forces a new resource differs."""
    out = []
    for r in resources:
        if before is None:
            actions = ["create"]
        elif any(before.get(f) != after.get(f) for f in r.get("replaced_by", [])):
            actions = ["delete", "create"]
        else:
            actions = ["update"]
        out.append({"address": address(r, workspace), "actions": actions})
    return out


def steps(changes: list[dict], label: str, workspace: str) -> list[dict]:
    """In-place work first; replacements last, as the pivot that cannot be undone."""
    in_place = [c for c in changes if "delete" not in c["actions"]]
    replaced = [c for c in changes if "delete" in c["actions"]]
    out: list[dict[str, object]] = []
    if in_place:
        verb = "Make" if all(c["actions"] == ["create"] for c in in_place) else "Change"
        out.append({"says": f"{verb} {label} for {workspace}", "changes": in_place,
                    "undo": "the previous settings are applied again",
                    "inverse": [{"address": c["address"], "actions": ["delete"] if c["actions"] == ["create"] else ["update"]}
                                for c in in_place]})
    if replaced:
        out.append({"says": f"Replace {len(replaced)} resource(s) of {workspace}", "pivot": True, "changes": replaced,
                    "undo": None, "inverse": None})
    return out


def classed(changes: list[dict]) -> tuple[str, str, list[str]]:
    return native.cloud_plan_class([(c["address"], list(c["actions"])) for c in changes])


def record_applied(conn: sqlite3.Connection, change_id: str) -> None:
    """A committed cloud change's setup now holds its form, is live, and holds as made."""
    conn.execute(
        """UPDATE cloud_setups SET form = (SELECT form FROM cloud_changes WHERE change_id = :id),
                  live_since = COALESCE(live_since, :now), drift_says = NULL, drift_at = NULL, drift_case = NULL
           WHERE workspace = (SELECT workspace FROM cloud_changes WHERE change_id = :id)""",
        {"id": change_id, "now": clock.iso(clock.now())},
    )
