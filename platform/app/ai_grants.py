"""Letting an outside AI app act for a person: its return address is checked,
the person's answer is a signed grant (one use, five minutes), and the grant
is traded once for an AI connection's token."""
from __future__ import annotations

import json
import sqlite3
from pathlib import Path
from urllib.parse import urlencode, urlsplit

import vostrelane_native as native

from app import clock, platform_key
from app.secrets_hash import new_token

REQUEST_SECONDS = 10 * 60
GRANT_SECONDS = 5 * 60
PAYLOAD_TYPE = "application/vnd.vostrelane.ai-grant+json"
# Schemes a browser must never be sent to from our page.
REFUSED_SCHEMES = frozenset({"javascript", "data", "vbscript", "blob", "file", "about"})
DAY_CHOICES = frozenset({7, 30, 90, 365})


class Refused(Exception):
    pass


def return_address(redirect_uri: str) -> str:
    """Where the app's return address leads (scheme and host), or Refused when a browser
    is not to be sent there: blanks or controls inside, no scheme, or a refused one."""
    text = redirect_uri.strip()
    if not text or len(text) > 2000 or any(c.isspace() or ord(c) < 0x20 or ord(c) == 0x7F for c in text):
        raise Refused("That app’s return address is not one a browser is sent to.")
    parts = urlsplit(text)
    scheme = parts.scheme.lower()
    if not scheme or scheme in REFUSED_SCHEMES or (scheme in ("http", "https") and not parts.hostname):
        raise Refused("That app’s return address is not one a browser is sent to.")
    return f"{scheme}://{parts.hostname}" if parts.hostname else f"{scheme}:"


def keep_request(conn: sqlite3.Connection, client_name: str, redirect_uri: str, state: str) -> str:
    return_address(redirect_uri)
    request_id = new_token(12)
    conn.execute(
        "INSERT INTO ai_requests (id, client_name, redirect_uri, state, expires_at) VALUES (?, ?, ?, ?, ?)",
        (request_id, client_name.strip()[:80] or "An AI app", redirect_uri.strip(), state[:500], clock.seconds() + REQUEST_SECONDS),
    )
    return request_id


def waiting(conn: sqlite3.Connection, request_id: str) -> sqlite3.Row | None:
    row = conn.execute("SELECT * FROM ai_requests WHERE id = ?", (request_id,)).fetchone()
    if row is None or row["answered_at"] is not None or row["expires_at"] < clock.seconds():
        return None
    return row


def _back(redirect_uri: str, **query: str) -> str:
    return redirect_uri + ("&" if "?" in redirect_uri else "?") + urlencode(query)


def refusal(row: sqlite3.Row) -> str:
    return _back(row["redirect_uri"], error="access_denied", state=row["state"])


def grant(data_dir: Path, row: sqlite3.Row, username: str, days: int) -> str:
    payload = {
        "request": row["id"], "username": username, "client_name": row["client_name"],
        "redirect_uri": row["redirect_uri"], "days": days, "expires_at": int(clock.seconds()) + GRANT_SECONDS,
    }
    canonical = native.jcs_canonicalize(json.dumps(payload)).encode()
    body, signature = native.envelope_sign(platform_key.pair(data_dir)[0], PAYLOAD_TYPE, canonical)
    return _back(row["redirect_uri"], code=f"{body}.{signature}", state=row["state"])


def redeem(conn: sqlite3.Connection, data_dir: Path, code: str, redirect_uri: str) -> dict:
    """The grant's content when it is ours, unexpired, for this return address and
    not traded before (it is spent here); Refused otherwise."""
    body, _, signature = code.strip().partition(".")
    try:
        payload = json.loads(native.envelope_verify(platform_key.public(data_dir), PAYLOAD_TYPE, body, signature))
    except (ValueError, TypeError) as exc:
        raise Refused("That code is not one this server gave.") from exc
    if not isinstance(payload, dict) or payload.get("redirect_uri") != redirect_uri.strip():
        raise Refused("That code was given for another return address.")
    if payload.get("expires_at", 0) < clock.seconds():
        raise Refused("That code has expired: sign in from the app again.")
    spent = conn.execute("INSERT OR IGNORE INTO ai_grants_used (request_id, used_at) VALUES (?, ?)",
                         (str(payload.get("request")), clock.seconds()))
    if spent.rowcount != 1:
        raise Refused("That code was used already.")
    return payload
