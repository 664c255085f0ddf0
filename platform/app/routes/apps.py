"""Apps reached through their own MCP server: connecting one (with its sign-in),
its tools and how a person decided each may be used, its writes mode; and the
programs the platform runs."""
from __future__ import annotations

import builtins
import hashlib
import json
import re
import secrets as random
import sqlite3
from datetime import timedelta
from urllib.parse import quote, urlencode, urlsplit

import vostrelane_native as native
from fastapi import APIRouter, Depends, HTTPException, Request
from fastapi.responses import RedirectResponse
from pydantic import BaseModel

from app import clock, egress, payloads, platform_key
from app.abilities import require
from app.access import Viewer, viewer
from app.connection_rules import new_name, reason
from app.db import connection
from app.routes.connections import one_source, record, seal_secrets

router = APIRouter()

CLASSES = ("R0", "R1", "R2", "R3")
STATE_MINUTES = 10
CALLBACK = "/api/connectors/oauth/callback"


def _json(text: str | None):
    return json.loads(text) if text else None


def _tool_view(r: sqlite3.Row) -> dict:
    changed = r["decided_hash"] is not None and r["decided_hash"] != r["definition_hash"]
    return {
        "tool": r["tool"], "description": r["description"], "args": json.loads(r["args"]),
        "required": json.loads(r["required"]), "blocked": r["blocked"], "changed": changed, "class": r["klass"],
        "suggested": _json(r["suggested"]), "inverse": _json(r["inverse"]), "verify": _json(r["verify"]),
        "map": _json(r["read_map"]), "map_draft": _json(r["map_draft"]), "read_only": bool(r["read_only"]),
    }


def _app(conn: sqlite3.Connection, name: str) -> sqlite3.Row:
    row = one_source(conn, name)
    if row["kind"] != "mcp":
        raise HTTPException(404, f"{name} is not an app reached through its MCP server.")
    return row


def _tools(conn: sqlite3.Connection, name: str) -> list[dict]:
    rows = conn.execute("SELECT * FROM mcp_tools WHERE connector = ? ORDER BY tool", (name,))
    return [_tool_view(r) for r in rows]


def _tool(conn: sqlite3.Connection, name: str, tool: str) -> sqlite3.Row:
    row = conn.execute("SELECT * FROM mcp_tools WHERE connector = ? AND tool = ?", (name, tool)).fetchone()
    if row is None:
        raise HTTPException(404, f"{name} has no tool called {tool}.")
    return row


class ConnectApp(BaseModel):
    name: str
    url: str
    token: str = ""
    why: str = ""
    client_id: str = ""
    client_secret: str = ""


@router.post("/connectors/mcp", dependencies=[Depends(require("change_policy"))])
def connect_app(
    body: ConnectApp, request: Request, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    why = reason(body.why)
    name = new_name(conn, body.name)
    url = body.url.strip()
    egress.judge(url)
    client_id = body.client_id.strip()
    sealed = {k: v for k, v in {"token": body.token.strip(), "client_secret": body.client_secret.strip()}.items() if v}
    config = {"url": url, "server": name, **({"client_id": client_id} if client_id else {})}
    conn.execute(
        "INSERT INTO sources (name, label, kind, attached_at, write_mode, config, secrets_sealed)"
        " VALUES (?, ?, 'mcp', ?, 'draft', ?, ?)",
        (name, name, clock.iso(clock.now()), json.dumps(config), seal_secrets(request, name, sealed)),
    )
    record(conn, name, "attached", who, why)
    answer: dict = {"id": name}
    if client_id:
        answer["sign_in"] = _sign_in(conn, request, name, url, client_id)
    return answer


def _return_address(request: Request) -> str:
    """The callback under the address this request came in on, as the page shows it."""
    return f"{request.url.scheme}://{request.url.netloc}{CALLBACK}"


def _sign_in(conn: sqlite3.Connection, request: Request, name: str, url: str, client_id: str) -> str:
    state = random.token_urlsafe(24)
    back = _return_address(request)
    conn.execute(
        "INSERT INTO oauth_states (state_hash, connector, return_to, created_at) VALUES (?, ?, ?, ?)",
        (hashlib.sha256(state.encode()).hexdigest(), name, back, clock.iso(clock.now())),
    )
    parts = urlsplit(url)
    query = urlencode({"response_type": "code", "client_id": client_id, "redirect_uri": back, "state": state})
    return f"{parts.scheme}://{parts.netloc}/authorize?{query}"


def _back(**query: str) -> RedirectResponse:
    return RedirectResponse("/#/connections?" + urlencode(query, quote_via=quote), status_code=303)


@router.get("/connectors/oauth/callback")
def oauth_callback(
    request: Request, state: str = "", code: str = "", error: str = "", error_description: str = "",
    conn: sqlite3.Connection = Depends(connection),
) -> RedirectResponse:
    digest = hashlib.sha256(state.encode()).hexdigest()
    row = conn.execute("SELECT * FROM oauth_states WHERE state_hash = ?", (digest,)).fetchone()
    fresh = row is not None and clock.parse(row["created_at"]) > clock.now() - timedelta(minutes=STATE_MINUTES)
    if row is None or row["spent_at"] is not None or not fresh:
        return _back(problem="That sign-in is not known here or was used already. Connect the app again.")
    conn.execute("UPDATE oauth_states SET spent_at = ? WHERE state_hash = ?", (clock.iso(clock.now()), digest))
    if error or not code:
        said, _ = native.ingress_clean_text(error_description or error or "the app sent no sign-in code")
        return _back(problem=said[:200])
    name = row["connector"]
    source = one_source(conn, name)
    held = conn.execute("SELECT secrets_sealed FROM sources WHERE name = ?", (name,)).fetchone()["secrets_sealed"]
    data_dir = request.app.state.settings.data_dir
    kept = json.loads(platform_key.open_sealed(data_dir, held, name.encode())) if held else {}
    kept["authorization_code"] = code
    config = json.loads(source["config"] or "{}") | {"signed_in_at": clock.iso(clock.now())}
    conn.execute(
        "UPDATE sources SET secrets_sealed = ?, config = ? WHERE name = ?",
        (seal_secrets(request, name, kept), json.dumps(config), name),
    )
    return _back(connected=name)


@router.get("/connectors/mcp/{name}/tools")
def tools(name: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    _app(conn, name)
    return _tools(conn, name)


@router.post("/connectors/mcp/{name}/refresh", dependencies=[Depends(require("change_policy"))])
def refresh(name: str, conn: sqlite3.Connection = Depends(connection)) -> list[dict]:
    app = _app(conn, name)
    egress.judge(json.loads(app["config"])["url"])
    return _tools(conn, name)


VERB = re.compile(r"^(?P<verb>[a-z]+)[_\-.]?(?P<object>.*)$")
READS = ("get", "list", "search", "find", "read", "show", "describe")
UNDOABLE = {"create": "close", "add": "remove", "open": "close", "assign": "unassign", "enable": "disable"}
FINAL = ("delete", "remove", "purge", "destroy", "erase")


def suggestion(tool: sqlite3.Row, names: set[str]) -> dict:
    """A first guess at a tool's class from its name and the app's read-only hint."""
    last = tool["tool"].rsplit("/", 1)[-1].lower()
    m = VERB.match(last)
    verb, thing = (m["verb"], m["object"]) if m else (last, "")
    if tool["read_only"] or verb in READS:
        return {"class": "R0", "why": "it only reads", "object": thing or None, "inverse_tool": None}
    if verb in FINAL:
        return {"class": "R3", "why": "what it removes cannot be put back", "object": thing or None, "inverse_tool": None}
    undo = UNDOABLE.get(verb)
    inverse = next((n for n in names if undo and n.rsplit("/", 1)[-1].lower() == last.replace(verb, undo, 1)), None)
    if inverse:
        return {"class": "R1", "why": f"{inverse} undoes it", "object": thing or None, "inverse_tool": inverse}
    return {"class": "R2", "why": "it changes what the app holds", "object": thing or None, "inverse_tool": None}


@router.post("/connectors/mcp/{name}/suggest")
def suggest(name: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    _app(conn, name)
    rows = conn.execute("SELECT * FROM mcp_tools WHERE connector = ?", (name,)).fetchall()
    names = {r["tool"] for r in rows}
    for r in rows:
        conn.execute(
            "UPDATE mcp_tools SET suggested = ? WHERE connector = ? AND tool = ?",
            (json.dumps(suggestion(r, names)), name, r["tool"]),
        )
    return _tools(conn, name)


class ToolClass(BaseModel):
    klass: str
    object: str | None = None
    object_alias: str | None = None
    inverse_tool: str | None = None
    inverse_args: dict = {}
    verify_tool: str | None = None
    verify_args: dict = {}
    # `object` is a field of this model, so the type is named through builtins.
    verify_expect: builtins.object = None
    read_map: dict | None = None
    why: str = ""


@router.post("/connectors/mcp/{name}/tools/{tool:path}/class", dependencies=[Depends(require("change_policy"))])
def decide_tool(
    name: str, tool: str, body: ToolClass, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    if body.klass not in CLASSES:
        raise HTTPException(422, "A tool's class is R0, R1, R2 or R3.")
    why = reason(body.why)
    _app(conn, name)
    row = _tool(conn, name, tool)
    if row["blocked"]:
        raise HTTPException(409, f"{tool} is not usable yet: {row['blocked']}")
    known = {r["tool"] for r in conn.execute("SELECT tool FROM mcp_tools WHERE connector = ?", (name,))}
    change = body.klass != "R0"
    if body.klass == "R1" and not body.inverse_tool:
        raise HTTPException(422, "A small change needs the tool that undoes it.")
    for other in (body.inverse_tool if body.klass in ("R1", "R2") else None, body.verify_tool if change else None):
        if other and other not in known:
            raise HTTPException(422, f"{name} has no tool called {other}.")
    inverse = {"tool": body.inverse_tool, "args": body.inverse_args} if change and body.klass != "R3" and body.inverse_tool else None
    verify = (
        {"tool": body.verify_tool, "args": body.verify_args, "expect": body.verify_expect}
        if change and body.verify_tool
        else None
    )
    read_map = body.read_map if not change and body.read_map else (None if change else _json(row["read_map"]))
    cleaned, _ = payloads.clean({"inverse": inverse, "verify": verify, "map": read_map})
    conn.execute(
        "UPDATE mcp_tools SET klass = ?, object = ?, object_alias = ?, inverse = ?, verify = ?, read_map = ?,"
        " decided_hash = definition_hash, decided_by = ?, why = ? WHERE connector = ? AND tool = ?",
        (body.klass, body.object if change else None, body.object_alias if change else None,
         json.dumps(cleaned["inverse"]) if cleaned["inverse"] else None,
         json.dumps(cleaned["verify"]) if cleaned["verify"] else None,
         json.dumps(cleaned["map"]) if cleaned["map"] else None, who.name, why, name, tool),
    )
    return _tool_view(_tool(conn, name, tool))


class Writes(BaseModel):
    mode: str
    why: str = ""


@router.post("/connectors/mcp/{name}/writes", dependencies=[Depends(require("change_policy"))])
def writes(name: str, body: Writes, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    if body.mode not in ("draft", "live"):
        raise HTTPException(422, "Writes are draft or live.")
    why = reason(body.why)
    _app(conn, name)
    conn.execute("UPDATE sources SET write_mode = ? WHERE name = ?", (body.mode, name))
    record(conn, name, f"writes {body.mode}", who, why)
    return {"write_mode": body.mode}


class MapDraft(BaseModel):
    args: dict = {}


@router.post("/connectors/mcp/{name}/tools/{tool:path}/map/draft")
def map_draft(name: str, tool: str, body: MapDraft, conn: sqlite3.Connection = Depends(connection),
              _: Viewer = Depends(viewer)) -> dict:
    _app(conn, name)
    row = _tool(conn, name, tool)
    if row["klass"] not in (None, "R0") or not (row["klass"] == "R0" or row["read_only"]):
        raise HTTPException(409, f"{tool} is not a reading tool: only what reads can be learned from.")
    args, _dropped = payloads.clean(body.args)
    thing = (row["object"] or row["tool"].rsplit("/", 1)[-1].split("_", 1)[-1]) or "item"
    draft = {
        "args": args, "list": thing, "key": "id",
        "entity": {"kind": "asset", "name": "name", "aliases": [{"path": "name", "kind": "name"}]},
    }
    conn.execute("UPDATE mcp_tools SET map_draft = ? WHERE connector = ? AND tool = ?", (json.dumps(draft), name, tool))
    return {"map": draft}


class Allow(BaseModel):
    why: str = ""


@router.post("/connectors/mcp/{name}/tools/{tool:path}/map/allow", dependencies=[Depends(require("change_policy"))])
def map_allow(
    name: str, tool: str, body: Allow, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    why = reason(body.why)
    _app(conn, name)
    row = _tool(conn, name, tool)
    if not row["map_draft"]:
        raise HTTPException(409, f"Read a sample of {tool} and draft what it lists first.")
    conn.execute(
        "UPDATE mcp_tools SET read_map = map_draft, map_draft = NULL, klass = COALESCE(klass, 'R0'),"
        " decided_hash = COALESCE(decided_hash, definition_hash), decided_by = ?, why = ?"
        " WHERE connector = ? AND tool = ?",
        (who.name, why, name, tool),
    )
    return _tool_view(_tool(conn, name, tool))


@router.get("/tools")
def programs(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    return [
        {"name": r["name"], "licence": r["licence"], "for": r["for_what"], "does": r["does"], "install": r["install"],
         "installed": bool(r["installed"])}
        for r in conn.execute("SELECT * FROM programs ORDER BY name")
    ]
