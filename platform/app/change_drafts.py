"""A new change planned from a request: one row in the Commit Deck, waiting for a person."""
from __future__ import annotations

import json
import sqlite3
import uuid
from dataclasses import dataclass, field

from app import clock
from app.change_actions import trail


@dataclass
class Draft:
    domain: str
    says: list[str]
    steps: list[dict]
    risk: str
    reasons: list[str]
    reversibility: str
    target_kind: str
    requested_by: str | None
    requested_said: str | None
    device_id: str | None = None
    write_mode: str = "live"
    scenario: dict | None = None
    details: dict = field(default_factory=dict)


def plan(conn: sqlite3.Connection, draft: Draft) -> str:
    """Inserts the change as proposed, with its first trail entry; returns its id."""
    change_id = "chg-" + uuid.uuid4().hex[:8]
    conn.execute(
        """INSERT INTO changes (id, status, domain, says, diagnosis, device_id, target_kind, write_mode, steps, risk_class,
                                risk_reasons, reversibility, requested_by, requested_said, planned_at, scenario, details)
           VALUES (?, 'proposed', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)""",
        (change_id, draft.domain, json.dumps(draft.says), draft.says[0], draft.device_id, draft.target_kind,
         draft.write_mode, json.dumps(draft.steps), draft.risk, json.dumps(draft.reasons), draft.reversibility,
         draft.requested_by, draft.requested_said, clock.iso(clock.now()),
         json.dumps(draft.scenario) if draft.scenario is not None else None, json.dumps(draft.details)),
    )
    trail(conn, change_id, "change_planned", f"human:{draft.requested_by}" if draft.requested_by else "agent:vivad")
    return change_id
