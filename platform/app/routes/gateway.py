"""The model gateway's routes: its view, the preference and pins, advice on a choice,
providers and own servers, and model servers found nearby."""
from __future__ import annotations

import re
import sqlite3

import vostrelane_native as native
from fastapi import APIRouter, Depends, HTTPException, Request

from app import key_store, model_gateway
from app.abilities import abilities
from app.access import Viewer, viewer
from app.db import connection
from app.ingress import json_body

router = APIRouter()

PROVIDER_NAME = re.compile(r"^[a-z0-9][a-z0-9-]{1,39}$")
WHY_CAP = 500


def _admin(held: frozenset[str]) -> None:
    if "change_policy" not in held:
        raise HTTPException(403, "Only an administrator may change how the organisation's models are chosen.")


def _why(body: dict) -> str:
    why = body.get("why")
    return why.strip()[:WHY_CAP] if isinstance(why, str) else ""


@router.get("/gateway")
def gateway(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    return model_gateway.view(conn, who.name)


def _checked_pins(conn: sqlite3.Connection, body: dict) -> tuple[dict, dict, list]:
    pins, efforts = body.get("pins") or {}, body.get("effort") or {}
    if not isinstance(pins, dict) or not isinstance(efforts, dict):
        raise HTTPException(422, "Send the pins and efforts as objects keyed by task.")
    tasks = {r[0] for r in conn.execute("SELECT task FROM gateway_tasks")}
    known = set(model_gateway.routes(model_gateway.providers(conn)))
    for task, route in pins.items():
        if task not in tasks:
            raise HTTPException(422, f"No task is called {task}.")
        if route is not None and route not in known:
            raise HTTPException(422, "Choose one of the models offered, or automatic.")
    for task, effort in efforts.items():
        if task not in tasks:
            raise HTTPException(422, f"No task is called {task}.")
        if effort is not None and effort not in model_gateway.EFFORTS:
            raise HTTPException(422, f"The effort is one of {', '.join(model_gateway.EFFORTS)}.")
    advice = body.get("advice_shown") or []
    if not isinstance(advice, list):
        raise HTTPException(422, "The advice shown is a list.")
    return pins, efforts, advice[:20]


@router.post("/gateway/settings")
def settings(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
             who: Viewer = Depends(viewer), held: frozenset[str] = Depends(abilities)) -> dict:
    _admin(held)
    if "preference" in body:
        if body["preference"] not in {p["id"] for p in model_gateway.PREFERENCES}:
            raise HTTPException(422, "The preference is balanced, economy or best.")
        conn.execute("INSERT OR REPLACE INTO gateway_settings (key, value) VALUES ('preference', ?)", (body["preference"],))
    else:
        pins, efforts, advice = _checked_pins(conn, body)
        model_gateway.save_pins(conn, "", pins, efforts, advice, _why(body), who.name or "an administrator")
    return model_gateway.view(conn, who.name)


@router.post("/gateway/mine")
def mine(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
         who: Viewer = Depends(viewer)) -> dict:
    if not who.name:
        raise HTTPException(403, "Say who you are first: these choices are for your own work.")
    pins, efforts, advice = _checked_pins(conn, body)
    model_gateway.save_pins(conn, who.name, pins, efforts, advice, _why(body), who.name)
    return model_gateway.view(conn, who.name)


@router.post("/gateway/advise")
def advise(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
           _: Viewer = Depends(viewer)) -> dict:
    task, route, effort = body.get("task"), body.get("route"), body.get("effort")
    if not isinstance(task, str) or (route is not None and not isinstance(route, str)):
        raise HTTPException(422, "Send {task, route, effort}.")
    if effort is not None and effort not in model_gateway.EFFORTS:
        raise HTTPException(422, f"The effort is one of {', '.join(model_gateway.EFFORTS)}.")
    advice = model_gateway.advise(conn, task, route, effort)
    if advice is None:
        raise HTTPException(404, "No task is called that.")
    return {"advice": advice}


@router.post("/gateway/providers")
def add_provider(request: Request, body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
                 who: Viewer = Depends(viewer), held: frozenset[str] = Depends(abilities)) -> dict:
    _admin(held)
    name, base_url, key = body.get("name"), body.get("base_url"), body.get("key")
    if not isinstance(name, str) or not PROVIDER_NAME.match(name.strip().lower()):
        raise HTTPException(422, "A provider's name has 2 characters or more: lower-case letters, digits and dashes.")
    name = name.strip().lower()
    known = conn.execute("SELECT * FROM gateway_providers WHERE name = ?", (name,)).fetchone()
    data_dir = request.app.state.settings.data_dir
    if known is not None and not known["self_hosted"]:
        if not isinstance(key, str) or not conn.execute("SELECT 1 FROM secrets WHERE owner = '' AND name = ?",
                                                        (key,)).fetchone():
            raise HTTPException(422, "Give the name of a key kept in Keys and secrets.")
        host = native.egress_host(known["base_url"] or "") or f"api.{name}.com"
        if key_store.use(conn, data_dir, name=key, owner="", host=host, purpose=f"enable {name}",
                         actor=who.name or "an administrator") is None:
            raise HTTPException(422, f"The key {key} may not be sent to {host}: bind it there in Keys and secrets.")
        conn.execute("UPDATE gateway_providers SET enabled = 1, unavailable = NULL, key_name = ? WHERE name = ?",
                     (key, name))
        return {"models": [m for m in (known["lite"], known["fast"], known["reasoning"]) if m], "problem": None}
    if not isinstance(base_url, str) or native.egress_host(base_url.strip()) is None:
        raise HTTPException(422, "Give your server's address, such as http://10.0.0.5:11434/v1.")
    if key is not None and (not isinstance(key, str) or not conn.execute(
            "SELECT 1 FROM secrets WHERE owner = '' AND name = ?", (key,)).fetchone()):
        raise HTTPException(422, "Give the name of a key kept in Keys and secrets, or none.")
    position = conn.execute("SELECT COALESCE(MAX(position), 0) + 1 FROM gateway_providers").fetchone()[0]
    conn.execute(
        """INSERT INTO gateway_providers (name, label, self_hosted, built_in, enabled, position, base_url, key_name)
           VALUES (?, ?, 1, 0, 1, ?, ?, ?)
           ON CONFLICT (name) DO UPDATE SET base_url = excluded.base_url, key_name = excluded.key_name, enabled = 1""",
        (name, name, position, base_url.strip(), key),
    )
    # Listing a server's models needs a call out to it; this platform keeps them to be placed by hand.
    return {"models": [], "problem": "the platform does not list a server's models itself"}


@router.get("/gateway/nearby")
def nearby(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    servers = []
    for s in conn.execute("SELECT * FROM nearby_servers ORDER BY label"):
        models = [{"id": m["id"], "context": m["context"],
                   "advice": {"level": m["advice_level"], "says": m["advice_says"], "raise_it": m["raise_it"]}}
                  for m in conn.execute("SELECT * FROM nearby_models WHERE server = ? ORDER BY id", (s["id"],))]
        servers.append({"id": s["id"], "label": s["label"], "added_as": s["added_as"], "models": models})
    return {"looks": True, "servers": servers}


@router.post("/gateway/nearby/use")
def use_nearby(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
               _: Viewer = Depends(viewer), held: frozenset[str] = Depends(abilities)) -> dict:
    _admin(held)
    server = conn.execute("SELECT * FROM nearby_servers WHERE id = ?", (body.get("server"),)).fetchone()
    if server is None:
        raise HTTPException(404, "No server nearby has that id.")
    model = conn.execute("SELECT * FROM nearby_models WHERE server = ? AND id = ?",
                         (server["id"], body.get("model"))).fetchone()
    if model is None:
        raise HTTPException(404, "That server has no such model.")
    name = server["added_as"] or re.sub(r"[^a-z0-9-]+", "-", server["id"].lower()).strip("-")[:40] or "nearby"
    position = conn.execute("SELECT COALESCE(MAX(position), 0) + 1 FROM gateway_providers").fetchone()[0]
    conn.execute(
        """INSERT INTO gateway_providers (name, label, self_hosted, built_in, enabled, position, base_url, lite, fast)
           VALUES (?, ?, 1, 0, 1, ?, ?, ?, ?)
           ON CONFLICT (name) DO UPDATE SET lite = excluded.lite, fast = excluded.fast, enabled = 1""",
        (name, server["label"], position, server["base_url"], model["id"], model["id"]),
    )
    conn.execute("UPDATE nearby_servers SET added_as = ? WHERE id = ?", (name, server["id"]))
    only = conn.execute("SELECT COUNT(*) FROM gateway_providers WHERE enabled = 1 AND unavailable IS NULL").fetchone()[0] == 1
    return {"provider": name, "model": model["id"], "context": model["context"],
            "advice": {"level": model["advice_level"], "says": model["advice_says"], "raise_it": model["raise_it"]},
            "everything": only}
