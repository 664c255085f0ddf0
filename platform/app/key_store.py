"""Keys and secrets the platform uses: each value sealed to the platform's key pair, bound to
its name, owner, hosts and version, and opened only for a use. No answer, log or error holds
a value; every use, and every refusal, is recorded."""
from __future__ import annotations

import json
import re
import sqlite3
from dataclasses import dataclass
from datetime import timedelta
from pathlib import Path

import vostrelane_native as native

from app import clock, platform_key

NAME = re.compile(r"^[A-Z0-9_]{1,64}$")
MAX_VALUE = 16 * 1024
HINT_FROM = 16  # a shorter value shows no characters at all: its last four would give most of it away
REPLACE_AFTER_DAYS = 365

# Kinds recognised by prefix, longest first: (prefix, kind, label, name, hosts).
KINDS = [
    ("sk-ant-", "anthropic", "An Anthropic API key", "ANTHROPIC_API_KEY", ["api.anthropic.com"]),
    ("sk-", "openai", "An OpenAI API key", "OPENAI_API_KEY", ["api.openai.com"]),
    ("AIza", "google", "A Google API key", "GOOGLE_API_KEY", ["generativelanguage.googleapis.com"]),
    ("ghp_", "github", "A GitHub personal access token", "GITHUB_TOKEN", ["api.github.com"]),
]


class Refused(ValueError):
    """A request the store cannot keep; the message never quotes the value."""


def detect(value: str) -> dict:
    v = value.strip()
    for prefix, kind, label, name, hosts in KINDS:
        if v.startswith(prefix):
            return {"kind": kind, "label": label, "name": name, "hosts": hosts}
    return {"kind": "generic", "label": "A key of a kind not recognised", "name": "", "hosts": []}


def hint(value: str) -> str | None:
    return value[-4:] if len(value) >= HINT_FROM else None


def aad(name: str, owner: str, hosts: list[str], version: int) -> bytes:
    text = json.dumps({"name": name, "owner": owner, "hosts": hosts, "version": version})
    return native.jcs_canonicalize(text).encode("utf-8")


def checked_name(name: object) -> str:
    if not isinstance(name, str) or not NAME.match(name):
        raise Refused("A key's name is capital letters A to Z, digits and underscores, like ACME_API_KEY.")
    return name


def checked_hosts(hosts: object) -> list[str]:
    if isinstance(hosts, str):
        hosts = [h for h in re.split(r"[\s,]+", hosts) if h]
    if not isinstance(hosts, list) or not hosts or not all(isinstance(h, str) for h in hosts):
        raise Refused("Say where it may be sent: one or more hosts, or a wildcard such as *.example.com.")
    found = []
    for h in hosts:
        h = h.strip().lower()
        why = native.egress_validate(h)
        if why is not None:
            raise Refused(f"It cannot be bound there: {why}.")
        if h not in found:
            found.append(h)
    return found


def checked_value(value: object) -> str:
    if not isinstance(value, str) or not value.strip():
        raise Refused("Paste the key itself.")
    if len(value) > MAX_VALUE:
        raise Refused("That is longer than any key: at most 16 KiB.")
    return value.strip()


@dataclass(frozen=True)
class Kept:
    what: str  # "new" or "replaced"
    name: str
    hosts: list[str]


def keep(conn: sqlite3.Connection, data_dir: Path, *, value: str, name: str, hosts: list[str], owner: str,
         about: str = "", kind: str = "generic") -> Kept:
    old = conn.execute("SELECT version FROM secrets WHERE owner = ? AND name = ?", (owner, name)).fetchone()
    version = old["version"] + 1 if old else 1
    sealed = platform_key.seal(data_dir, value.encode("utf-8"), aad(name, owner, hosts, version))
    now = clock.now()
    conn.execute(
        """INSERT INTO secrets (owner, name, hosts, about, kind, sealed, hint, version, created_at, replace_by)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
           ON CONFLICT (owner, name) DO UPDATE SET hosts = excluded.hosts, about = excluded.about, kind = excluded.kind,
             sealed = excluded.sealed, hint = excluded.hint, version = excluded.version,
             created_at = excluded.created_at, replace_by = excluded.replace_by""",
        (owner, name, json.dumps(hosts), about[:500], kind, sealed, hint(value), version, clock.iso(now),
         clock.iso(now + timedelta(days=REPLACE_AFTER_DAYS))[:10]),
    )
    return Kept("replaced" if old else "new", name, hosts)


def _host_allowed(host: str, hosts: list[str]) -> bool:
    host = host.lower()
    return any(host == h or (h.startswith("*.") and host.endswith(h[1:])) for h in hosts)


def use(conn: sqlite3.Connection, data_dir: Path, *, name: str, owner: str, host: str, purpose: str,
        actor: str) -> str | None:
    """The value, for sending to `host`, or None when the use is refused. Both are recorded."""
    row = conn.execute("SELECT * FROM secrets WHERE owner = ? AND name = ?", (owner, name)).fetchone()
    allowed = row is not None and _host_allowed(host, json.loads(row["hosts"])) and (owner == "" or owner == actor)
    at = clock.iso(clock.now())
    conn.execute("INSERT INTO secret_uses (owner, name, allowed, purpose, host, actor, at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 (owner, name, int(allowed), purpose, host, actor, at))
    if not allowed or row is None:
        return None
    conn.execute("UPDATE secrets SET last_used_at = ? WHERE owner = ? AND name = ?", (at, owner, name))
    hosts = json.loads(row["hosts"])
    return platform_key.open_sealed(data_dir, row["sealed"], aad(name, owner, hosts, row["version"])).decode("utf-8")


def listed(conn: sqlite3.Connection, owner: str) -> list[dict]:
    today = clock.iso(clock.now())[:10]
    return [
        {"name": r["name"], "hosts": json.loads(r["hosts"]), "hint": r["hint"], "last_used_at": r["last_used_at"],
         "replace_by": r["replace_by"], "due": bool(r["replace_by"] and r["replace_by"] <= today),
         "version": r["version"], "kind": r["kind"], "about": r["about"]}
        for r in conn.execute("SELECT * FROM secrets WHERE owner = ? ORDER BY name", (owner,))
    ]


def import_env(text: str) -> tuple[list[tuple[str, str]], list[dict]]:
    """NAME=value lines to keep, and the lines skipped with why (never quoting a value)."""
    kept, skipped = [], []
    for n, raw in enumerate(text.splitlines(), start=1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("export "):
            line = line[len("export "):].strip()
        name, sep, value = line.partition("=")
        name = name.strip()
        value = value.strip()
        if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
            value = value[1:-1]
        if not sep:
            skipped.append({"name": f"line {n}", "why": "not a NAME=value line"})
        elif not NAME.match(name):
            skipped.append({"name": f"line {n}", "why": "the name is not capital letters, digits and underscores"})
        elif not value:
            skipped.append({"name": name, "why": "no value"})
        else:
            kept.append((name, value))
    return kept, skipped
