"""Definitions ("adapters"): drafting, checking and proposing versions, deciding
them, and connecting a tool through one with a first look at what it holds."""
from __future__ import annotations

import json
import re
import sqlite3
from urllib.parse import urlsplit

from fastapi import APIRouter, Depends, HTTPException, Request
from pydantic import BaseModel

from app import clock, definitions, egress, payloads
from app.abilities import require
from app.access import Viewer, viewer
from app.connection_rules import new_name, reason
from app.db import connection
from app.routes.connections import one_source, record, seal_secrets, source_view

router = APIRouter()


def _versions(conn: sqlite3.Connection, adapter: str | None = None) -> dict[str, list[sqlite3.Row]]:
    where, params = ("WHERE adapter = ?", (adapter,)) if adapter else ("", ())
    grouped: dict[str, list[sqlite3.Row]] = {}
    for r in conn.execute(f"SELECT * FROM adapter_versions {where} ORDER BY adapter, version DESC", params):
        grouped.setdefault(r["adapter"], []).append(r)
    return grouped


def _in_force(versions: list[sqlite3.Row]) -> sqlite3.Row | None:
    approved = [v for v in versions if v["status"] == "approved"]
    return max(approved, key=lambda v: (v["decided_seq"] or 0, v["decided_at"] or "", v["version"])) if approved else None


def _version_view(v: sqlite3.Row) -> dict:
    return {
        "version": v["version"], "status": v["status"], "hash": v["hash"], "note": v["note"],
        "proposed_by": v["proposed_by"], "proposed_at": v["proposed_at"], "decided_by": v["decided_by"],
        "decided_at": v["decided_at"], "why": v["why"], "problems": _trial_problems(v),
    }


def _trial_problems(v: sqlite3.Row) -> list[str]:
    trial = json.loads(v["trial"] or "{}")
    return [p for s in trial.values() for p in s.get("problems", [])] + definitions.problems(json.loads(v["definition"]))


def _adapter_view(a: sqlite3.Row, versions: list[sqlite3.Row]) -> dict:
    force = _in_force(versions)
    latest = versions[0] if versions else None
    shown = force or latest
    return {
        "id": a["id"], "name": a["name"], "about": a["about"], "space": a["space"], "built_in": bool(a["built_in"]),
        "in_force": force["version"] if force else None, "tested_against": a["tested_against"],
        "versions": [_version_view(v) for v in versions],
        "waiting": sum(1 for v in versions if v["status"] == "proposed"),
        "summary": definitions.summary(json.loads(shown["definition"])) if shown else None,
    }


def _adapter(conn: sqlite3.Connection, adapter: str) -> dict:
    a = conn.execute("SELECT * FROM adapters WHERE id = ?", (adapter,)).fetchone()
    if a is None:
        raise HTTPException(404, f"No definition is called {adapter}.")
    return _adapter_view(a, _versions(conn, adapter).get(adapter, []))


def _version(conn: sqlite3.Connection, adapter: str, version: int) -> sqlite3.Row:
    v = conn.execute("SELECT * FROM adapter_versions WHERE adapter = ? AND version = ?", (adapter, version)).fetchone()
    if v is None:
        raise HTTPException(404, f"{adapter} has no version {version}.")
    return v


@router.get("/adapters")
def adapters(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    versions = _versions(conn)
    return [_adapter_view(a, versions.get(a["id"], [])) for a in conn.execute("SELECT * FROM adapters ORDER BY name")]


class Check(BaseModel):
    definition: object = None


@router.post("/adapters/check")
def check(body: Check, _: Viewer = Depends(viewer)) -> dict:
    definition, _removed = payloads.clean(body.definition)
    found = definitions.problems(definition)
    return {"ok": not found, "problems": found}


def propose(conn: sqlite3.Connection, definition: dict, note: str, who: Viewer, trial: object = None) -> int:
    """Keeps a definition as the next proposed version of its id; 409 when the same
    definition is one of its versions already."""
    adapter = definition.get("id")
    if not isinstance(adapter, str) or not definitions.ID.match(adapter):
        raise HTTPException(422, "id: lower-case letters, digits and dashes, at least two")
    digest = definitions.definition_hash(definition)
    same = conn.execute("SELECT version FROM adapter_versions WHERE adapter = ? AND hash = ?", (adapter, digest)).fetchone()
    if same:
        raise HTTPException(409, f"This is version {same['version']} of {adapter} already.")
    conn.execute(
        "INSERT OR IGNORE INTO adapters (id, name, space) VALUES (?, ?, ?)",
        (adapter, str(definition.get("name") or adapter), str(definition.get("space") or "other")),
    )
    (version,) = conn.execute(
        "SELECT COALESCE(MAX(version), 0) + 1 FROM adapter_versions WHERE adapter = ?", (adapter,)
    ).fetchone()
    conn.execute(
        "INSERT INTO adapter_versions (adapter, version, status, definition, hash, note, proposed_by, proposed_at,"
        " trial) VALUES (?, ?, 'proposed', ?, ?, ?, ?, ?, ?)",
        (adapter, version, json.dumps(definition, ensure_ascii=False), digest, note, who.name, clock.iso(clock.now()),
         json.dumps(trial or {})),
    )
    return version


class Proposal(BaseModel):
    definition: object = None
    note: str = ""


@router.post("/adapters")
def propose_version(body: Proposal, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    definition, _ = payloads.clean(body.definition)
    if not isinstance(definition, dict):
        raise HTTPException(422, "A definition is a JSON object.")
    version = propose(conn, definition, body.note.strip(), who)
    return {"id": definition["id"], "version": version}


class Sample(BaseModel):
    what: str = ""
    body: str = ""


class Draft(BaseModel):
    name: str
    wants: str = ""
    space: str = "other"
    docs: str = ""
    samples: list[Sample] = []


REQUEST_LINE = re.compile(r"\b(GET|POST)\s+(/[^\s\"'<>`]*)")
ADDRESS = re.compile(r"https?://[^\s\"'<>`]+")


def _slug(name: str) -> str:
    return re.sub(r"-+", "-", re.sub(r"[^a-z0-9]+", "-", name.lower())).strip("-")[:63]


@router.post("/adapters/draft")
def draft(body: Draft, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    """Drafts a definition from the documentation given: the requests it names, one
    stream for each; what could not be read from it is said, not guessed quietly."""
    cleaned, _ = payloads.clean(body.model_dump())
    name = cleaned["name"].strip()
    adapter = _slug(name)
    if len(name) < 2 or len(adapter) < 2:
        raise HTTPException(422, "Give the tool's name, at least 2 characters.")
    unsure: list[str] = []
    address = ADDRESS.search(cleaned["docs"])
    base_url = address.group(0).rstrip("/.,)") if address else f"https://{adapter}.example.net"
    if not address:
        unsure.append(f"the tool's address: {base_url} is a placeholder")
    found = list(dict.fromkeys((m.group(1), m.group(2)) for m in REQUEST_LINE.finditer(cleaned["docs"])))[:12]
    if not found:
        found = [("GET", "/api/v1/items")]
        unsure.append("which request lists what you want read: none is named in the documentation")
    streams = [(method, path, _slug(path.rsplit("/", 1)[-1]) or f"stream-{n}") for n, (method, path) in enumerate(found, 1)]
    definition = {
        "id": adapter,
        "name": name,
        "space": cleaned["space"] if cleaned["space"] in definitions.SPACES else "other",
        "base_url": base_url,
        "requests": [
            {"method": m, "path": p, "says": f"lists {s}", "for": cleaned["wants"].strip() or s} for m, p, s in streams
        ],
        "makes": [{"stream": s, "what": "asset", "aliases": ["name"], "facts": []} for _, _, s in streams],
    }
    unsure.append("what each record is: read as a thing known by its name")
    records = sum(1 for s in cleaned["samples"] if s["body"].strip())
    trial = {s: {"records": records, "problems": []} for _, _, s in streams}
    version = propose(conn, definition, "drafted from the documentation", who, trial)
    return {"id": adapter, "version": version, "notes": "Here is the definition.", "unsure": unsure}


@router.get("/adapters/{adapter}/versions/{version}")
def version_content(
    adapter: str, version: int, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)
) -> dict:
    v = _version(conn, adapter, version)
    definition = json.loads(v["definition"])
    return {"definition": definition, "summary": definitions.summary(definition), **_version_view(v)}


class Decision(BaseModel):
    why: str = ""
    hash: str | None = None


@router.post("/adapters/{adapter}/versions/{version}/{decision}", dependencies=[Depends(require("change_policy"))])
def decide(
    adapter: str, version: int, decision: str, body: Decision,
    conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer),
) -> dict:
    if decision not in ("approve", "reject", "revert"):
        raise HTTPException(404, "Decide approve, reject or revert.")
    why = reason(body.why)
    v = _version(conn, adapter, version)
    definition = json.loads(v["definition"])
    if definitions.definition_hash(definition) != v["hash"] or (body.hash is not None and body.hash != v["hash"]):
        raise HTTPException(409, f"Version {version} of {adapter} is not the one shown: look at it again.")
    in_force = _in_force(_versions(conn, adapter).get(adapter, []))
    if decision in ("approve", "reject") and v["status"] != "proposed":
        raise HTTPException(409, f"Version {version} of {adapter} was decided already.")
    if decision == "revert" and (v["status"] != "approved" or (in_force and in_force["version"] == version)):
        raise HTTPException(409, f"Only an earlier approved version can be put back; version {version} is not one.")
    if decision == "approve" and (found := definitions.problems(definition)):
        raise HTTPException(422, "This version cannot be approved: " + "; ".join(found) + ".")
    status = "rejected" if decision == "reject" else "approved"
    conn.execute(
        "UPDATE adapter_versions SET status = ?, decided_by = ?, decided_at = ?, why = ?,"
        " decided_seq = CASE WHEN ? = 'approved' THEN"
        " (SELECT COALESCE(MAX(decided_seq), 0) + 1 FROM adapter_versions WHERE adapter = ?) END"
        " WHERE adapter = ? AND version = ?",
        (status, who.name, clock.iso(clock.now()), why, status, adapter, adapter, version),
    )
    if status == "approved":
        # Sources read through this definition take the version in force from the next sync.
        conn.execute(
            "UPDATE sources SET definition_version = ?, on_trial = 0 WHERE definition_id = ?", (version, adapter)
        )
    return _adapter(conn, adapter)


def trial_report(v: sqlite3.Row, base_url: str) -> dict:
    """A first look through a version: what each of its streams made of the tool's answers."""
    definition = json.loads(v["definition"])
    trial = json.loads(v["trial"] or "{}")
    general = definitions.problems(definition)
    streams = {}
    for make in definition.get("makes", []):
        name = make.get("stream") if isinstance(make, dict) else None
        if not isinstance(name, str):
            continue
        seen = trial.get(name, {})
        problems = list(seen.get("problems", []))
        streams[name] = {
            "ok": not problems and not general, "error": seen.get("error"), "records": seen.get("records", 0),
            "problems": problems, "made": seen.get("made", [])[:3],
        }
    ok = not general and all(s["ok"] and not s["error"] for s in streams.values())
    host = urlsplit(base_url).hostname or base_url
    return {"ok": ok, "check": f"{host} answered" + ("" if not general else "; " + "; ".join(general)), "streams": streams}


class LookAgain(BaseModel):
    why: str = ""


@router.post("/adapters/sources/{source}/trial")
def look_again(
    source: str, body: LookAgain, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)
) -> dict:
    why = reason(body.why)
    row = one_source(conn, source)
    if not row["definition_id"]:
        raise HTTPException(409, f"{source} is not read through a definition.")
    v = _version(conn, row["definition_id"], row["definition_version"])
    base_url = json.loads(row["config"] or "{}").get("base_url") or json.loads(v["definition"]).get("base_url", "")
    egress.judge(base_url)
    report = trial_report(v, base_url)
    now = clock.iso(clock.now())
    if report["ok"]:
        conn.execute("UPDATE sources SET health = 'ok', last_success_at = ?, last_error = NULL WHERE name = ?", (now, source))
    else:
        problem = next((p for s in report["streams"].values() for p in s["problems"]), report["check"])
        conn.execute("UPDATE sources SET health = 'failing', last_error = ? WHERE name = ?", (problem, source))
    record(conn, source, "looked again", who, why)
    return report


class ConnectThrough(BaseModel):
    name: str
    values: dict = {}
    version: int | None = None
    why: str = ""


@router.post("/adapters/{adapter}/connect", dependencies=[Depends(require("change_policy"))])
def connect_through(
    adapter: str, body: ConnectThrough, request: Request,
    conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer),
) -> dict:
    why = reason(body.why)
    shown = _adapter(conn, adapter)
    version = body.version or shown["in_force"] or (shown["versions"][0]["version"] if shown["versions"] else None)
    if version is None:
        raise HTTPException(409, f"{adapter} has no version to connect through.")
    v = _version(conn, adapter, version)
    name = new_name(conn, body.name)
    values, _ = payloads.clean(body.values)
    secrets = {k: val for k, val in values.items() if k != "base_url" and isinstance(val, str) and val}
    base_url = values.get("base_url") or json.loads(v["definition"]).get("base_url", "")
    egress.judge(base_url)
    on_trial = v["status"] != "approved"
    conn.execute(
        "INSERT INTO sources (name, label, kind, attached_at, on_trial, config, definition_id, definition_version,"
        " secrets_sealed) VALUES (?, ?, 'declared', ?, ?, ?, ?, ?, ?)",
        (name, name, clock.iso(clock.now()), int(on_trial), json.dumps({"base_url": base_url}), adapter, version,
         seal_secrets(request, name, secrets)),
    )
    record(conn, name, "attached", who, why)
    return {"id": name, **trial_report(v, base_url), "source": source_view(one_source(conn, name))}
