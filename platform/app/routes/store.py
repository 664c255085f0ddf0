"""The Store: what can be added, asking for it and deciding, container tools'
trials, and the workspace's storage."""
from __future__ import annotations

import json
import re
import sqlite3

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel

from app import clock, egress, payloads, storage
from app.abilities import abilities, require
from app.access import Viewer, viewer
from app.connection_rules import reason
from app.db import connection

router = APIRouter()

ITEMS_SQL = """
    SELECT i.*, (SELECT COUNT(*) FROM store_requests r WHERE r.item = i.id AND r.status = 'waiting') AS waiting
    FROM store_items i ORDER BY i.position, i.id
"""
CONTAINER = "container:"
IMAGE = re.compile(r"^[a-z0-9][a-z0-9._/-]*(:[A-Za-z0-9._-]+)?(@sha256:[0-9a-f]{64})?$")


def _item(r: sqlite3.Row) -> dict:
    return {
        "id": r["id"], "kind": r["kind"], "name": r["name"], "about": r["about"], "way": r["way"],
        "install_mb": r["install_mb"], "monthly_mb": r["monthly_mb"], "installed": bool(r["installed"]),
        "enabled": bool(r["enabled"]), "needs": r["needs"], "refused": r["refused"], "waiting": r["waiting"],
        "in_use_as": json.loads(r["in_use_as"]), "licence": r["licence"], "licence_class": r["licence_class"],
        "install_hint": r["install_hint"],
    }


def _request(r: sqlite3.Row) -> dict:
    return {"id": r["id"], "item": r["item"], "by": r["by"], "what": r["what"], "why": r["why"], "at": r["at"],
            "status": r["status"], "decided_by": r["decided_by"]}


@router.get("/store")
def store(
    conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer),
    held: frozenset[str] = Depends(abilities),
) -> dict:
    research = conn.execute("SELECT * FROM store_research ORDER BY at DESC, id DESC").fetchall()
    return {
        "items": [_item(r) for r in conn.execute(ITEMS_SQL)],
        "research": [{"id": r["id"], "name": r["name"], "homepage": r["homepage"], "wants": r["wants"],
                      **json.loads(r["found"])} for r in research],
        "requests": [_request(r) for r in conn.execute("SELECT * FROM store_requests ORDER BY at DESC, id DESC")],
        "may": {"change_policy": "change_policy" in held},
        "storage": storage.view(conn),
    }


def _one_item(conn: sqlite3.Connection, item: str) -> sqlite3.Row:
    row = conn.execute(ITEMS_SQL.replace("ORDER BY i.position, i.id", "WHERE i.id = ?"), (item,)).fetchone()
    if row is None:
        raise HTTPException(404, f"The Store has no item {item}.")
    return row


class Research(BaseModel):
    name: str
    homepage: str = ""
    wants: str = ""
    docs: str = ""


@router.post("/store/research")
def research(body: Research, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    cleaned, _ = payloads.clean(body.model_dump())
    name = cleaned["name"].strip()
    if len(name) < 2:
        raise HTTPException(422, "Name the tool, at least 2 characters.")
    homepage = cleaned["homepage"].strip()
    if homepage:
        egress.judge_public(homepage)
    found = {
        "address": homepage or None,
        "check": ["how it signs in", "which request lists what you want"] if not cleaned["docs"].strip() else
                 ["which of its answers hold what you want"],
        "dropped": [],
    }
    row_id = conn.execute(
        "INSERT INTO store_research (name, homepage, wants, found, by, at) VALUES (?, ?, ?, ?, ?, ?)",
        (name, homepage or None, cleaned["wants"], json.dumps(found), who.name, clock.iso(clock.now())),
    ).lastrowid
    return {"id": row_id, "name": name, "homepage": homepage or None, "wants": cleaned["wants"], **found}


class Room(BaseModel):
    item: str
    experience: str = ""


@router.post("/store/room")
def room(body: Room, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    item = _one_item(conn, body.item)
    if item["refused"]:
        return {"ok": False, "why": item["refused"]}
    figures = storage.view(conn)
    needed = figures["used_mb"] + item["install_mb"]
    limit = figures["ceiling_mb"] if figures["auto_grow"] else figures["allocated_mb"]
    if needed <= limit:
        return {"ok": True, "why": None}
    free = max(0, round(limit - figures["used_mb"]))
    return {"ok": False, "why": f"it needs {round(item['install_mb'])} MB and {free} MB is free"}


class Ask(BaseModel):
    what: str
    item: str | None = None
    why: str = ""


@router.post("/store/requests")
def ask(body: Ask, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    why = reason(body.why)
    if body.item is not None:
        _one_item(conn, body.item)
    what = body.what.strip()
    if not what:
        raise HTTPException(422, "Say what you ask for.")
    row_id = conn.execute(
        "INSERT INTO store_requests (item, what, why, by, at) VALUES (?, ?, ?, ?, ?)",
        (body.item, what, why, who.name, clock.iso(clock.now())),
    ).lastrowid
    return _request(conn.execute("SELECT * FROM store_requests WHERE id = ?", (row_id,)).fetchone())


class Decide(BaseModel):
    approve: bool
    why: str = ""


def _decide_once(conn: sqlite3.Connection, table: str, request: int, body: Decide, who: Viewer) -> sqlite3.Row:
    # `table` is one of this module's two request tables, never from a request.
    row = conn.execute(f"SELECT * FROM {table} WHERE id = ?", (request,)).fetchone()
    if row is None:
        raise HTTPException(404, f"There is no request {request}.")
    changed = conn.execute(
        f"UPDATE {table} SET status = ?, decided_by = ?, decided_at = ?, decision_why = ? WHERE id = ? AND status = 'waiting'",
        ("approved" if body.approve else "declined", who.name, clock.iso(clock.now()), body.why.strip() or None, request),
    ).rowcount
    if not changed:
        raise HTTPException(409, f"Request {request} was decided already.")
    return conn.execute(f"SELECT * FROM {table} WHERE id = ?", (request,)).fetchone()


@router.post("/store/requests/{request}/decide", dependencies=[Depends(require("change_policy"))])
def decide_request(
    request: int, body: Decide, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    return _request(_decide_once(conn, "store_requests", request, body, who))


def _size(conn: sqlite3.Connection, mb: int) -> int:
    (ceiling,) = conn.execute("SELECT ceiling_mb FROM storage WHERE id = 1").fetchone()
    if not 1 <= mb <= ceiling:
        raise HTTPException(422, f"A size is 1 to {ceiling} MB: what the server can give.")
    return mb


class Allocate(BaseModel):
    mb: int
    auto_grow: bool | None = None
    why: str = ""


@router.post("/store/storage", dependencies=[Depends(require("change_policy"))])
def allocate(body: Allocate, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    why = reason(body.why)
    storage.allocate(conn, _size(conn, body.mb), who.name, why, auto_grow=body.auto_grow)
    return storage.view(conn)


class AskStorage(BaseModel):
    mb: int
    why: str = ""


@router.post("/store/storage/requests")
def ask_storage(body: AskStorage, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    why = reason(body.why)
    conn.execute(
        "INSERT INTO storage_requests (mb, why, by, at) VALUES (?, ?, ?, ?)",
        (_size(conn, body.mb), why, who.name, clock.iso(clock.now())),
    )
    return storage.view(conn)


@router.post("/store/storage/requests/{request}/decide", dependencies=[Depends(require("change_policy"))])
def decide_storage(
    request: int, body: Decide, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    conn.execute("BEGIN IMMEDIATE")
    try:
        row = _decide_once(conn, "storage_requests", request, body, who)
        if body.approve:
            storage.allocate(conn, _size(conn, row["mb"]), who.name, body.why.strip() or row["why"])
        conn.execute("COMMIT")
    except Exception:
        conn.execute("ROLLBACK")
        raise
    return storage.view(conn)


class ToolDraft(BaseModel):
    name: str
    wants: str = ""
    docs: str = ""
    image: str = ""


def _slug(name: str) -> str:
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")[:48]


@router.post("/store/tools/draft", dependencies=[Depends(require("change_policy"))])
def draft_tool(body: ToolDraft, conn: sqlite3.Connection = Depends(connection)) -> dict:
    cleaned, _ = payloads.clean(body.model_dump())
    name, image = cleaned["name"].strip(), cleaned["image"].strip()
    if len(_slug(name)) < 2:
        raise HTTPException(422, "Name the program, at least 2 characters.")
    if image and not IMAGE.match(image):
        raise HTTPException(422, f"{image} is not a container image name.")
    item = CONTAINER + _slug(name)
    (position,) = conn.execute("SELECT COALESCE(MAX(position), 0) + 1 FROM store_items").fetchone()
    conn.execute(
        "INSERT OR IGNORE INTO store_items (id, position, kind, name, about, way, image, licence_class)"
        " VALUES (?, ?, 'tool', ?, ?, 'container', ?, 'unknown')",
        (item, position, name, cleaned["wants"].strip() or f"{name}, run in a container", image or None),
    )
    text = (
        f"{name} as a tool: it runs as {image or 'an image to be named'}, with no shell, in a folder of its own and "
        f"a time limit. {cleaned['wants'].strip()}".strip()
    )
    return {"text": text, "id": item}


def _container(conn: sqlite3.Connection, item: str) -> sqlite3.Row:
    if not item.startswith(CONTAINER):
        raise HTTPException(404, f"{item} is not a container tool.")
    return _one_item(conn, item)


class Try(BaseModel):
    version: str | None = None


@router.post("/store/tools/{item}/try", dependencies=[Depends(require("change_policy"))])
def try_tool(item: str, body: Try, conn: sqlite3.Connection = Depends(connection)) -> dict:
    row = _container(conn, item)
    if row["refused"]:
        raise HTTPException(409, f"{row['name']} is not allowed here: {row['refused']}")
    # Simulated: the image is taken as pulled and its check as passed.
    conn.execute("UPDATE store_items SET tried_at = ?, installed = 1 WHERE id = ?", (clock.iso(clock.now()), item))
    said = f"{row['name']} {body.version or 'latest'} answered its check"
    return {"ok": True, "said": said, "check": {"said": said}}


class ToolDecision(BaseModel):
    version: str | None = None
    approve: bool
    why: str = ""


@router.post("/store/tools/{item}/decide", dependencies=[Depends(require("change_policy"))])
def decide_tool(item: str, body: ToolDecision, conn: sqlite3.Connection = Depends(connection)) -> dict:
    reason(body.why)
    row = _container(conn, item)
    if body.approve and not row["tried_at"]:
        raise HTTPException(409, f"Try {row['name']} before approving it.")
    conn.execute(
        "UPDATE store_items SET enabled = ?, installed = ? WHERE id = ?", (int(body.approve), int(body.approve), item)
    )
    return _item(_one_item(conn, item))


class Remove(BaseModel):
    why: str = ""


@router.post("/store/tools/{item}/remove", dependencies=[Depends(require("change_policy"))])
def remove_tool(item: str, body: Remove, conn: sqlite3.Connection = Depends(connection)) -> dict:
    reason(body.why)
    _container(conn, item)
    conn.execute("UPDATE store_items SET enabled = 0, installed = 0, tried_at = NULL WHERE id = ?", (item,))
    return _item(_one_item(conn, item))
