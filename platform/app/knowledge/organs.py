"""The tools connected, as the tools and skills panel lists them: the Store item each came
from, why it lags when it does, and how much it has told the platform."""
from __future__ import annotations

import sqlite3

# The Store item a source of each kind is connected through.
STORE_OF_KIND = {"routeros": "adapter:routeros", "snmp": "adapter:snmp", "splynx": "adapter:splynx",
                 "mailbox": "adapter:mailbox", "mcp": "adapter:mcp", "webhook": "adapter:webhook"}
BEHIND = {"failing": "Its last reads failed", "degraded": "Some of its reads fail", "never_synced": "Not read yet"}


def _store(r: sqlite3.Row) -> str | None:
    if r["definition_id"]:
        return f"definition:{r['definition_id']}"
    return STORE_OF_KIND.get(r["kind"])


def organs(conn: sqlite3.Connection) -> list[dict]:
    rows = conn.execute(
        """SELECT s.name, s.label, s.kind, s.definition_id, s.health, s.last_error, s.last_success_at,
                  (SELECT COUNT(*) FROM source_events e WHERE e.source = s.name AND e.removed = 0) AS records,
                  (SELECT MAX(at) FROM source_events e WHERE e.source = s.name) AS last_event,
                  (SELECT COUNT(DISTINCT thing_id) FROM thing_names n WHERE n.tool = s.name) AS things
           FROM sources s WHERE s.enabled = 1 ORDER BY s.label"""
    )
    out = []
    for r in rows:
        behind = BEHIND.get(r["health"])
        if behind and r["last_error"]:
            behind = f"{behind}: {r['last_error']}"
        out.append({"name": r["label"], "store": _store(r), "behind": behind, "records": r["records"],
                    "things": r["things"], "last_read": r["last_success_at"] or r["last_event"]})
    return out
