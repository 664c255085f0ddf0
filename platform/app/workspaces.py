"""Workspaces and who belongs to them; what a member may do there."""
from __future__ import annotations

import sqlite3

ABILITIES = (
    "change_policy",
    "approve_change",
    "request_change",
    "change_setting",
    "approve_recipe",
    "work_for_customers",
    "use_mcp",
    "view_usage",
)
ROLE_ABILITIES = {
    "owner": ABILITIES,
    "admin": ABILITIES,
    "noc_engineer": ("approve_change", "request_change", "change_setting", "use_mcp", "view_usage"),
    "customer_care": ("request_change", "work_for_customers", "view_usage"),
    "viewer": ("view_usage",),
    "member": ("request_change", "view_usage"),
}


def create(conn: sqlite3.Connection, name: str, kind: str) -> int:
    return conn.execute("INSERT INTO workspaces (name, kind) VALUES (?, ?)", (name, kind)).lastrowid


def join(conn: sqlite3.Connection, account_id: int, workspace_id: int, role: str) -> None:
    conn.execute(
        "INSERT OR REPLACE INTO memberships (account_id, workspace_id, role) VALUES (?, ?, ?)", (account_id, workspace_id, role)
    )


def personal_name(conn: sqlite3.Connection, person: str) -> str:
    """A free name for someone's own workspace."""
    base = f"{person.strip()}'s workspace"
    name, n = base, 1
    while conn.execute("SELECT 1 FROM workspaces WHERE name = ?", (name,)).fetchone():
        n += 1
        name = f"{base} {n}"
    return name


def of_account(conn: sqlite3.Connection, account_id: int) -> list[sqlite3.Row]:
    return conn.execute(
        "SELECT w.id, w.name, w.kind, m.role FROM memberships m JOIN workspaces w ON w.id = m.workspace_id"
        " WHERE m.account_id = ? ORDER BY w.kind DESC, w.name",
        (account_id,),
    ).fetchall()


def describe(row: sqlite3.Row | None) -> dict | None:
    return None if row is None else {"name": row["name"], "kind": row["kind"]}


def role_in(conn: sqlite3.Connection, account_id: int, workspace_id: int | None) -> str | None:
    if workspace_id is None:
        return None
    row = conn.execute(
        "SELECT role FROM memberships WHERE account_id = ? AND workspace_id = ?", (account_id, workspace_id)
    ).fetchone()
    return row["role"] if row else None
