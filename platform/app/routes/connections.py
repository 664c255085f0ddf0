"""Sources: what the platform reads, connecting a built-in adapter, detaching and
attaching again, and the webhook address receiving tools post to."""
from __future__ import annotations

import json
import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Request
from fastapi.responses import JSONResponse
from pydantic import BaseModel

from app import clock, egress, event_intake, payloads, platform_key
from app.abilities import require
from app.access import Viewer, viewer
from app.connection_rules import new_name, reason
from app.db import connection

router = APIRouter()

# What an administrator may connect here, and the outside addresses each one names.
BUILT_IN_KINDS = ("routeros", "snmp", "ocsf", "webhook", "splynx", "mcp", "mailbox", "file")
RECEIVING = ("ocsf", "webhook", "syslog", "icmp", "file", "opentofu")
WEBHOOK_KINDS = ("ocsf", "webhook")
DRAFT_WRITES = ("splynx", "mcp")

SOURCES_SQL = """
    SELECT s.name, s.label, s.kind, s.enabled, s.on_trial, s.write_mode, s.config, s.definition_id,
           s.definition_version, s.health, s.last_success_at, s.last_error, a.name AS definition_name,
           COALESCE(e.records, 0) AS records, e.last_received_at
    FROM sources s
    LEFT JOIN (SELECT source, COUNT(*) AS records, MAX(at) AS last_received_at FROM source_events GROUP BY source) e
           ON e.source = s.name
    LEFT JOIN adapters a ON a.id = s.definition_id
"""


def source_view(r: sqlite3.Row) -> dict:
    config = json.loads(r["config"] or "{}")
    config.update(
        enabled=bool(r["enabled"]),
        on_trial=bool(r["on_trial"]),
        write_mode=None if r["write_mode"] == "read_only" else r["write_mode"],
        base_url=config.get("base_url"),
        definition={"id": r["definition_id"], "name": r["definition_name"] or r["definition_id"]}
        if r["definition_id"]
        else None,
        definition_version=r["definition_version"],
    )
    return {
        "id": r["name"],
        "name": r["label"],
        "kind": r["kind"],
        "records": r["records"],
        "last_received_at": r["last_received_at"],
        "health": {"status": r["health"], "last_success_at": r["last_success_at"], "last_error": r["last_error"]},
        "config": config,
    }


def one_source(conn: sqlite3.Connection, name: str) -> sqlite3.Row:
    row = conn.execute(SOURCES_SQL + " WHERE s.name = ?", (name,)).fetchone()
    if row is None:
        raise HTTPException(404, f"No connection is called {name}.")
    return row


def record(conn: sqlite3.Connection, source: str, action: str, who: Viewer, why: str) -> None:
    conn.execute(
        "INSERT INTO source_changes (source, action, by, why, at) VALUES (?, ?, ?, ?, ?)",
        (source, action, who.name, why, clock.iso(clock.now())),
    )


def seal_secrets(request: Request, source: str, secrets: dict[str, str]) -> bytes | None:
    if not secrets:
        return None
    plain = json.dumps(secrets, ensure_ascii=False).encode("utf-8")
    return platform_key.seal(request.app.state.settings.data_dir, plain, source.encode("utf-8"))


@router.get("/sources")
def sources(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return [source_view(r) for r in conn.execute(SOURCES_SQL + " ORDER BY s.label, s.name")]


class Connect(BaseModel):
    name: str
    kind: str
    config: dict = {}
    secrets: dict = {}
    why: str = ""


def _addresses(kind: str, config: dict) -> list[str]:
    """Every outside address a built-in's settings name, as the platform will reach it."""
    if kind in ("routeros", "snmp"):
        targets = config.get("targets")
        if not isinstance(targets, list) or not targets:
            raise HTTPException(422, "Give at least one address, one to a line.")
        addresses = []
        for target in targets:
            address = target.get("address") if isinstance(target, dict) else None
            if not isinstance(address, str) or not address.strip():
                raise HTTPException(422, "Each line starts with an address.")
            addresses.append(egress.host_url(address))
        return addresses
    if kind in ("splynx", "declared"):
        return [_text(config, "base_url")]
    if kind == "mcp":
        return [_text(config, "url")]
    if kind == "mailbox":
        return [egress.host_url(_text(config, "imap_host"), "imaps"), egress.host_url(_text(config, "smtp_host"), "smtps")]
    return []


def _text(config: dict, key: str) -> str:
    value = config.get(key)
    if not isinstance(value, str) or not value.strip():
        raise HTTPException(422, f"{key} is needed.")
    return value.strip()


def _strings(secrets: dict) -> dict[str, str]:
    if not all(isinstance(v, str) for v in secrets.values()):
        raise HTTPException(422, "Each secret is a text.")
    return {k: v for k, v in secrets.items() if v}


@router.post("/sources", dependencies=[Depends(require("change_policy"))])
def connect(
    body: Connect, request: Request, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    why = reason(body.why)
    if body.kind not in BUILT_IN_KINDS:
        raise HTTPException(422, f"{body.kind} is not something that can be connected here.")
    name = new_name(conn, body.name)
    config, _ = payloads.clean(body.config)
    secrets = _strings(body.secrets)
    for address in _addresses(body.kind, config):
        egress.judge(address)
    secret_hash = None
    if body.kind in WEBHOOK_KINDS:
        token = secrets.pop("webhook_secret", "")
        if len(token) < 32:
            raise HTTPException(422, "A webhook needs a generated secret of at least 32 characters.")
        secret_hash = event_intake.token_hash(token)
    write_mode = "draft" if body.kind in DRAFT_WRITES else "read_only"
    config.pop("write_mode", None)
    conn.execute("BEGIN IMMEDIATE")
    try:
        conn.execute(
            "INSERT INTO sources (name, label, kind, attached_at, write_mode, config, secrets_sealed, webhook_secret_hash)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            (name, name, body.kind, clock.iso(clock.now()), write_mode, json.dumps(config, ensure_ascii=False),
             seal_secrets(request, name, secrets), secret_hash),
        )
        record(conn, name, "attached", who, why)
        conn.execute("COMMIT")
    except Exception:
        conn.execute("ROLLBACK")
        raise
    return {"id": name}


class Why(BaseModel):
    why: str = ""


def _set_enabled(conn: sqlite3.Connection, source: str, enabled: bool, who: Viewer, why: str) -> dict:
    row = one_source(conn, source)
    if enabled:
        # Attaching again reaches its addresses again: they are judged as new.
        for address in _addresses(row["kind"], json.loads(row["config"] or "{}")):
            egress.judge(address)
    conn.execute("UPDATE sources SET enabled = ? WHERE name = ?", (int(enabled), source))
    record(conn, source, "attached again" if enabled else "detached", who, why)
    return source_view(one_source(conn, source))


@router.post("/sources/{source}/detach", dependencies=[Depends(require("change_policy"))])
def detach(source: str, body: Why, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    return _set_enabled(conn, source, False, who, reason(body.why))


@router.post("/sources/{source}/attach-again", dependencies=[Depends(require("change_policy"))])
def attach_again(
    source: str, body: Why, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    return _set_enabled(conn, source, True, who, reason(body.why))


def _bearer(request: Request) -> bytes:
    scheme, _, token = request.headers.get("authorization", "").partition(" ")
    if scheme.lower() != "bearer" or not token.strip():
        raise HTTPException(401, "Send the webhook's bearer token.")
    return event_intake.token_hash(token.strip())


@router.post("/sources/{source}/webhook")
async def webhook(source: str, request: Request) -> JSONResponse:
    presented = _bearer(request)
    body = await payloads.read_body(request)
    return JSONResponse(await request.app.state.intake.keep(source, presented, body))
