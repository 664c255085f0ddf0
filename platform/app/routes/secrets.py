"""The keys and secrets routes: listed without values, kept sealed, recognised, imported, removed."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Request

from app import key_store
from app.abilities import abilities
from app.access import Viewer, viewer
from app.db import connection
from app.ingress import json_body

router = APIRouter()

RECENT = 20


def _owner(mine: bool, who: Viewer, held: frozenset[str]) -> str:
    if mine:
        if not who.name:
            raise HTTPException(403, "Say who you are first: a key of your own belongs to a person.")
        return who.name
    if "change_policy" not in held:
        raise HTTPException(403, "Only an administrator may change the organisation's keys.")
    return ""


def _elsewhere(conn: sqlite3.Connection) -> list[dict]:
    return [{"what": f"{r['label']}'s credentials", "where": "sealed with its connection"}
            for r in conn.execute("SELECT label FROM sources WHERE secrets_sealed IS NOT NULL ORDER BY label")]


@router.get("/secrets")
def view(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    uses = conn.execute(
        "SELECT allowed, purpose, host, actor, at FROM secret_uses WHERE owner = '' OR owner = ? "
        "ORDER BY at DESC, id DESC LIMIT ?", (who.name or "", RECENT))
    return {
        "organisation": key_store.listed(conn, ""),
        "mine": key_store.listed(conn, who.name) if who.name else [],
        "elsewhere": _elsewhere(conn),
        "recent_uses": [dict(r, allowed=bool(r["allowed"])) for r in uses],
    }


@router.post("/secrets/detect")
def detect(body: dict = Depends(json_body), _: Viewer = Depends(viewer)) -> dict:
    value = body.get("value")
    if not isinstance(value, str):
        raise HTTPException(422, "Send the key as {\"value\": ...}.")
    return key_store.detect(value)


@router.post("/secrets")
def keep(request: Request, body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
         who: Viewer = Depends(viewer), held: frozenset[str] = Depends(abilities)) -> dict:
    owner = _owner(bool(body.get("mine")), who, held)
    try:
        value = key_store.checked_value(body.get("value"))
        name = key_store.checked_name(body.get("name"))
        hosts = key_store.checked_hosts(body.get("hosts"))
    except key_store.Refused as exc:
        raise HTTPException(422, str(exc)) from None
    about = body.get("about") if isinstance(body.get("about"), str) else ""
    kept = key_store.keep(conn, request.app.state.settings.data_dir, value=value, name=name, hosts=hosts, owner=owner,
                          about=about.strip(), kind=key_store.detect(value)["kind"])
    return {"what": kept.what, "name": kept.name, "hosts": kept.hosts}


@router.post("/secrets/import")
def import_env(request: Request, body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
               who: Viewer = Depends(viewer), held: frozenset[str] = Depends(abilities)) -> dict:
    owner = _owner(bool(body.get("mine")), who, held)
    text = body.get("text")
    if not isinstance(text, str):
        raise HTTPException(422, "Send the file's text as {\"text\": ...}.")
    lines, skipped = key_store.import_env(text)
    kept = []
    conn.execute("BEGIN IMMEDIATE")
    try:
        for name, value in lines:
            if len(value) > key_store.MAX_VALUE:
                skipped.append({"name": name, "why": "longer than any key"})
                continue
            found = key_store.detect(value)
            key_store.keep(conn, request.app.state.settings.data_dir, value=value, name=name, hosts=found["hosts"],
                           owner=owner, about="from an .env file", kind=found["kind"])
            kept.append(name)
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
    return {"kept": kept, "skipped": skipped}


@router.delete("/secrets/{name}")
def remove(name: str, mine: bool = False, conn: sqlite3.Connection = Depends(connection),
           who: Viewer = Depends(viewer), held: frozenset[str] = Depends(abilities)) -> dict:
    owner = _owner(mine, who, held)
    if not conn.execute("DELETE FROM secrets WHERE owner = ? AND name = ?", (owner, name)).rowcount:
        raise HTTPException(404, "No key has that name.")
    return {"removed": name}
