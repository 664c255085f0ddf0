"""Definitions: a data description of the read requests to send to a tool and what
its answers mean. Checked by code before anyone may approve one."""
from __future__ import annotations

import hashlib
import json
import re
from typing import Any
from urllib.parse import urljoin, urlsplit

import vostrelane_native as native

SPACES = ("network", "security", "cloud", "other")
ID = re.compile(r"^[a-z0-9][a-z0-9-]{1,62}$")


def definition_hash(definition: Any) -> str:
    """SHA-256 hex of the definition's canonical JSON: the same for any key order or spacing."""
    text = json.dumps(definition, ensure_ascii=False)
    return hashlib.sha256(native.jcs_canonicalize(text).encode("utf-8")).hexdigest()


def tool_hash(name: str, description: str, args: list, required: list) -> str:
    """An app's tool as it describes itself, hashed: a change after it was decided shows."""
    return definition_hash({"tool": name, "description": description, "args": args, "required": required})


def _origin(url: str) -> tuple[str, str | None, int | None]:
    parts = urlsplit(url)
    return parts.scheme.lower(), (parts.hostname or "").lower() or None, parts.port


def path_problem(base_url: str, path: Any) -> str | None:
    """Why a request path may not be sent under `base_url`: it must start with one
    "/" and, joined to the base, keep its scheme, host and port."""
    if not isinstance(path, str) or not path.startswith("/") or path.startswith("//") or "\\" in path:
        return f"the path {json.dumps(path)} must start with one \"/\" and stay under {base_url}"
    try:
        joined = urljoin(base_url, path)
        same = _origin(joined) == _origin(base_url)
    except ValueError:
        same = False
    if not same:
        return f"the path {json.dumps(path)} leaves {base_url}"
    return None


def problems(definition: Any) -> list[str]:
    """What is wrong with a definition; empty when nothing is."""
    if not isinstance(definition, dict):
        return ["a definition is a JSON object"]
    found: list[str] = []
    if not isinstance(definition.get("id"), str) or not ID.match(definition["id"]):
        found.append("id: lower-case letters, digits and dashes, at least two")
    if not isinstance(definition.get("name"), str) or len(definition["name"].strip()) < 2:
        found.append("name: at least two characters")
    if definition.get("space") not in SPACES:
        found.append("space: one of " + ", ".join(SPACES))
    base_url = definition.get("base_url")
    try:
        scheme, host, _ = _origin(base_url) if isinstance(base_url, str) else ("", None, None)
    except ValueError:
        scheme, host = "", None
    if scheme not in ("http", "https") or host is None:
        found.append("base_url: an http or https address")
        base_url = None
    requests = definition.get("requests")
    if not isinstance(requests, list) or not requests:
        found.append("requests: at least one")
        requests = []
    for n, request in enumerate(requests, 1):
        if not isinstance(request, dict):
            found.append(f"request {n}: an object")
            continue
        if request.get("method") not in ("GET", "POST"):
            found.append(f"request {n}: method GET or POST")
        for key in ("says", "for"):
            if not isinstance(request.get(key), str):
                found.append(f"request {n}: {key} as text")
        if base_url is not None and (why := path_problem(base_url, request.get("path"))):
            found.append(f"request {n}: {why}")
    makes = definition.get("makes")
    if not isinstance(makes, list) or not makes:
        found.append("makes: at least one stream")
        makes = []
    for n, stream in enumerate(makes, 1):
        if not isinstance(stream, dict) or not isinstance(stream.get("stream"), str) or not stream["stream"]:
            found.append(f"stream {n}: a name")
            continue
        if not isinstance(stream.get("what"), str) or not stream["what"]:
            found.append(f"stream {n}: what it makes (alarm or a kind of thing)")
        for key in ("aliases", "facts"):
            if not isinstance(stream.get(key, []), list):
                found.append(f"stream {n}: {key} as a list")
    return found


def summary(definition: dict) -> dict:
    """What a definition does, as a definition's page lists it."""
    requests = [
        {k: r.get(k) for k in ("method", "path", "says", "for")} for r in definition.get("requests", []) if isinstance(r, dict)
    ]
    makes = [
        {"stream": m.get("stream"), "what": m.get("what"), "aliases": m.get("aliases", []), "facts": m.get("facts", [])}
        for m in definition.get("makes", [])
        if isinstance(m, dict)
    ]
    return {"requests": requests, "posts": sum(1 for r in requests if r["method"] == "POST"), "makes": makes}
