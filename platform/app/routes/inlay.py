"""The change engine's routes: the changes, their status and gap checks, and a person's decisions."""
from __future__ import annotations

import json
import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Request
from pydantic import BaseModel, Field

from app import workspaces
from app.access import Viewer, viewer
from app.change_actions import approve, close, reject, revert
from app.change_records import records, row, rows
from app.db import connection
from app.sessions import current_session

router = APIRouter()


class Approval(BaseModel):
    by: str | None = Field(None, max_length=200)
    plan_hash: str = Field(max_length=128)
    why: str | None = Field(None, max_length=4000)


class Reason(BaseModel):
    by: str | None = Field(None, max_length=200)
    why: str = Field("", max_length=4000)
    unsafe: bool = False


class Person:
    """Who decides: a session's person, else (where sign-in is not required) the `by` given."""

    def __init__(self, name: str, may_approve: bool):
        self.name, self.may_approve = name, may_approve


def _person(request: Request, by: str | None, conn: sqlite3.Connection) -> Person:
    session = current_session(request)
    if session is not None:
        role = workspaces.role_in(conn, session.account_id, session.workspace_id)
        return Person(session.person, "approve_change" in workspaces.ROLE_ABILITIES.get(role or "", ()))
    name = (by or "").strip()
    if not name:
        raise HTTPException(422, "Say who you are: a name is needed.")
    return Person(name, False)


def _reason(text: str) -> str:
    why = text.strip()
    if not why:
        raise HTTPException(422, "Give a reason.")
    return why


def _one(conn: sqlite3.Connection, change_id: str) -> dict:
    found = row(conn, change_id)
    if found is None:
        raise HTTPException(404, "No such change.")
    return records(conn, [found], full=True)[0]


@router.get("/inlay/changes")
def changes(
    case_id: str | None = None, full: int = 0,
    conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer),
) -> list[dict]:
    return records(conn, rows(conn, case_id), full=bool(full))


@router.get("/inlay/changes/{change_id}")
def change(change_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return _one(conn, change_id)


@router.get("/inlay/gaps")
def gaps(case_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    check = conn.execute("SELECT * FROM gap_checks WHERE case_id = ?", (case_id,)).fetchone()
    if check is None:
        return {"decision": None, "gaps": [], "why": None}
    return {"decision": check["decision"], "gaps": json.loads(check["gaps"]), "why": check["why"]}


@router.get("/inlay/status")
def status(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    settings = {r["key"]: r["value"] for r in conn.execute("SELECT key, value FROM change_settings")}
    routers = conn.execute(
        "SELECT name, address, write_mode FROM devices WHERE id IN (SELECT DISTINCT device_id FROM device_menus) ORDER BY name"
    )
    return {
        "enabled": settings.get("enabled") == "1",
        "auto_low": settings.get("auto_low") == "1",
        "verify_s": int(settings.get("verify_s", "300")),
        "confirm_s": int(settings.get("confirm_s", "600")),
        "devices": [dict(r) for r in routers],
    }


def _in_transaction(conn: sqlite3.Connection, action) -> None:
    conn.execute("BEGIN IMMEDIATE")
    try:
        action()
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise


@router.post("/inlay/changes/{change_id}/approve")
def approve_change(change_id: str, body: Approval, request: Request,
                   conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    person = _person(request, body.by, conn)
    _in_transaction(conn, lambda: approve(conn, change_id, person.name, body.plan_hash, (body.why or "").strip(),
                                          person.may_approve))
    return _one(conn, change_id)


@router.post("/inlay/changes/{change_id}/reject")
def reject_change(change_id: str, body: Reason, request: Request,
                  conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    why = _reason(body.why)
    person = _person(request, body.by, conn)
    _in_transaction(conn, lambda: reject(conn, change_id, person.name, why, body.unsafe))
    return _one(conn, change_id)


@router.post("/inlay/changes/{change_id}/close")
def close_change(change_id: str, body: Reason, request: Request,
                 conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    why = _reason(body.why)
    person = _person(request, body.by, conn)
    _in_transaction(conn, lambda: close(conn, change_id, person.name, why))
    return _one(conn, change_id)


@router.post("/inlay/changes/{change_id}/revert")
def revert_change(change_id: str, body: Reason, request: Request,
                  conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    why = _reason(body.why)
    person = _person(request, body.by, conn)
    planned: list[str] = []
    _in_transaction(conn, lambda: planned.append(revert(conn, change_id, person.name, why)))
    return _one(conn, planned[0])
