"""Getting ready: the steps a new organisation walks through, each done or not from the base
tables; the system's own checks; and the practice change, which really writes the practice
settings, fails its check on purpose, is undone in reverse and read back."""
from __future__ import annotations

import sqlite3
import uuid

from app import clock

PRACTICE = "practice"


def _has(conn: sqlite3.Connection, sql: str, *params) -> bool:
    return conn.execute(sql, params).fetchone() is not None


def steps(conn: sqlite3.Connection) -> list[dict]:
    return [
        {"id": "network", "title": "Connect your network", "says": "The platform reads your routers, read-only, and learns the network from them.",
         "done": _has(conn, "SELECT 1 FROM sources WHERE kind IN ('routeros', 'snmp') AND enabled = 1"),
         "action": {"label": "Open Connections", "screen": "connections"}},
        {"id": "tools", "title": "Connect your service desk", "says": "Tickets and customers are read where they live.",
         "done": _has(conn, "SELECT 1 FROM sources WHERE kind IN ('tickets', 'mcp', 'splynx') AND enabled = 1"),
         "action": {"label": "Open Connections", "screen": "connections"}},
        {"id": "practice", "title": "Run a practice change", "says": "A harmless change is made, fails its check on purpose and is undone as planned.",
         "done": _has(conn, "SELECT 1 FROM practice_runs WHERE restored = 1"),
         "action": {"label": "Run the practice change", "call": True}},
        {"id": "people", "title": "Invite the people who approve", "says": "Changes wait for someone who may approve them.",
         "done": conn.execute("SELECT COUNT(*) FROM memberships").fetchone()[0] > 1,
         "action": {"label": "Open People", "screen": "people"}},
    ]


def ai(conn: sqlite3.Connection) -> dict:
    providers = conn.execute("SELECT self_hosted, built_in, enabled, unavailable FROM gateway_providers").fetchall()
    usable = [p for p in providers if p["enabled"] and not p["unavailable"]]
    return {
        "byok": {"label": "Your own keys", "on": any(not p["built_in"] and not p["self_hosted"] for p in usable),
                 "says": "Models you pay for directly, through keys you gave."},
        "local": {"label": "On your network", "on": any(p["self_hosted"] for p in usable),
                  "says": "A model server inside your network; nothing leaves it."},
        "managed": {"label": "Hosted for you", "on": any(p["built_in"] for p in usable),
                    "says": "Models the platform runs for you, within your budget."},
    }


def readiness(conn: sqlite3.Connection) -> dict:
    found = steps(conn)
    done = sum(s["done"] for s in found)
    undone = [s["id"] for s in found if not s["done"]]
    return {"percent": round(100 * done / len(found)), "next": undone[0] if undone else None, "steps": found, "ai": ai(conn)}


def system(conn: sqlite3.Connection, local: bool) -> dict:
    integrity = conn.execute("PRAGMA quick_check").fetchone()[0]
    checks = [
        {"area": "data", "name": "Database", "status": "ok" if integrity == "ok" else "fail",
         "says": "The database reads back whole." if integrity == "ok" else f"The database check found: {integrity}",
         "fix": "Restore the last backup."},
        {"area": "network", "name": "Sources answering",
         **({"status": "warn", "says": "A connected source is failing.", "fix": "Open Connections and look at the failing source."}
            if _has(conn, "SELECT 1 FROM sources WHERE health = 'failing' AND enabled = 1")
            else {"status": "ok", "says": "Every connected source answers.", "fix": ""})},
        {"area": "ai", "name": "A model to fall back on",
         **({"status": "ok", "says": "Two providers can take each task.", "fix": ""}
            if conn.execute("SELECT COUNT(*) FROM gateway_providers WHERE enabled = 1 AND unavailable IS NULL").fetchone()[0] > 1
            else {"status": "warn", "says": "Only one provider can take the tasks.", "fix": "Add a second provider under AI models."})},
        {"area": "mail", "name": "Mail to people",
         **({"status": "ok", "says": "Invitations and codes can be sent.", "fix": ""}
            if _has(conn, "SELECT 1 FROM org_settings WHERE key = 'mail_sender'")
            else {"status": "fail", "says": "No mail sender is set, so invitations cannot be sent.", "fix": "Set a mail sender in Settings."})},
    ]
    ok = sum(c["status"] == "ok" for c in checks)
    return {"runtime": "local" if local else "server", "percent": round(100 * ok / len(checks)), "checks": checks}


def _call(conn: sqlite3.Connection, run: str, kind: str, setting: str, value: str) -> None:
    """Records the call first, then sends it (writes the practice setting), then marks it sent."""
    call = conn.execute(
        "INSERT INTO practice_calls (run_id, kind, setting, value, recorded_at) VALUES (?, ?, ?, ?, ?)",
        (run, kind, setting, value, clock.iso(clock.now())),
    ).lastrowid
    conn.commit()
    conn.execute("UPDATE practice_settings SET value = ? WHERE key = ?", (value, setting))
    conn.execute("UPDATE practice_calls SET sent = 1 WHERE id = ?", (call,))
    conn.commit()


def practise(conn: sqlite3.Connection, by: str | None) -> dict:
    run = "pr-" + uuid.uuid4().hex[:10]
    conn.execute("INSERT INTO practice_runs (id, started_at, by) VALUES (?, ?, ?)", (run, clock.iso(clock.now()), by))
    conn.commit()
    before = {r["key"]: r["value"] for r in conn.execute("SELECT key, value FROM practice_settings ORDER BY key")}
    plan = [{"setting": r["key"], "before": r["value"], "after": r["practice_value"]}
            for r in conn.execute("SELECT key, value, practice_value FROM practice_settings ORDER BY key")]
    applied = []
    for step in plan:
        _call(conn, run, "forward", step["setting"], step["after"])
        applied.append(step)
    # The check after the change fails on purpose: this is what the practice shows.
    for step in reversed(applied):
        _call(conn, run, "compensate", step["setting"], step["before"])
    after = {r["key"]: r["value"] for r in conn.execute("SELECT key, value FROM practice_settings ORDER BY key")}
    restored = after == before
    status = "rolled_back" if restored else "needs_human"
    conn.execute("UPDATE practice_runs SET status = ?, restored = ? WHERE id = ?", (status, int(restored), run))
    conn.commit()
    calls = [{"kind": r["kind"]} for r in conn.execute("SELECT kind FROM practice_calls WHERE run_id = ? ORDER BY id", (run,))]
    return {"status": status, "plan": plan, "calls": calls, "restored": restored}
