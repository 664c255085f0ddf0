"""What a person does to a change: approve, reject, close it, or plan its revert.
Each refuses with an HTTP status and a sentence; nothing changes on a refusal."""
from __future__ import annotations

import json
import sqlite3

from fastapi import HTTPException

from app import clock, device_readings
from app.change_plans import plan_hash, router_step
from app.change_records import WAITING
from app.seeding import stable_id


def trail(conn: sqlite3.Connection, change_id: str, kind: str, actor: str) -> None:
    conn.execute(
        "INSERT INTO change_trail (change_id, kind, actor, at) VALUES (?, ?, ?, ?)",
        (change_id, kind, actor, clock.iso(clock.now())),
    )


def _found(conn: sqlite3.Connection, change_id: str) -> sqlite3.Row:
    row = conn.execute("SELECT * FROM changes WHERE id = ?", (change_id,)).fetchone()
    if row is None:
        raise HTTPException(404, "No such change.")
    if row["legacy"]:
        raise HTTPException(409, "This change is of an older form and takes no actions.")
    return row


def approve(conn: sqlite3.Connection, change_id: str, person: str, hash_given: str, why: str,
            may_approve: bool) -> None:
    row = _found(conn, change_id)
    if row["status"] not in WAITING:
        raise HTTPException(409, "This change is not waiting for approval.")
    if row["approvers_only"] and not may_approve:
        raise HTTPException(403, "Only an approver may approve this change.")
    if hash_given != plan_hash(json.loads(row["steps"])):
        raise HTTPException(409, "The plan changed since you saw it: read it again before approving.")
    given = {r["by"] for r in conn.execute(
        "SELECT by FROM change_decisions WHERE change_id = ? AND decision = 'approve'", (change_id,))}
    if person in given:
        raise HTTPException(409, "You approved this change already: it needs a different approver.")
    now = clock.iso(clock.now())
    conn.execute(
        "INSERT INTO change_decisions (change_id, decision, by, why, at) VALUES (?, 'approve', ?, ?, ?)",
        (change_id, person, why or None, now),
    )
    if len(given) + 1 >= row["approvals_needed"]:
        conn.execute("UPDATE changes SET status = 'approved', run_requested_at = ? WHERE id = ?", (now, change_id))
        trail(conn, change_id, "change_approved", f"human:{person}")
    else:
        conn.execute("UPDATE changes SET status = 'awaiting_approval' WHERE id = ?", (change_id,))


def reject(conn: sqlite3.Connection, change_id: str, person: str, why: str, unsafe: bool) -> None:
    row = _found(conn, change_id)
    if row["status"] not in WAITING:
        raise HTTPException(409, "This change is not waiting for a decision.")
    conn.execute(
        "INSERT INTO change_decisions (change_id, decision, by, why, unsafe, at) VALUES (?, 'reject', ?, ?, ?, ?)",
        (change_id, person, why, int(unsafe), clock.iso(clock.now())),
    )
    conn.execute("UPDATE changes SET status = 'rejected' WHERE id = ?", (change_id,))
    trail(conn, change_id, "change_rejected", f"human:{person}")


def close(conn: sqlite3.Connection, change_id: str, person: str, why: str) -> None:
    row = _found(conn, change_id)
    if row["status"] != "needs_human":
        raise HTTPException(409, "Only a change that needs a person can be closed.")
    conn.execute("UPDATE changes SET status = 'closed', result = ? WHERE id = ?", (f"Closed by {person}: {why}", change_id))
    trail(conn, change_id, "change_closed", f"human:{person}")


def revert(conn: sqlite3.Connection, change_id: str, person: str, why: str) -> str:
    """Plans a new waiting change that puts back what this one set; returns its id."""
    row = _found(conn, change_id)
    if row["status"] != "committed":
        raise HTTPException(409, "Only a committed change can be reverted.")
    if conn.execute("SELECT 1 FROM changes WHERE reverts_id = ? AND status NOT IN ('rejected', 'expired', 'refused')",
                    (change_id,)).fetchone():
        raise HTTPException(409, "A revert of this change is already planned.")
    steps = json.loads(row["steps"])
    if row["target_kind"] == "device":
        for step in steps:
            moved = device_readings.changed_since(conn, row["device_id"], step)
            if moved:
                raise HTTPException(409, "The router was changed since this change ran ("
                                    + ", ".join(moved) + "): it is not reverted blindly.")
        back = [router_step(f"Put back: {s['says']}", s["menu"], s["item"], s["sets"], s["previous"]) for s in steps]
    else:
        if row["write_mode"] != "live" or not all(s.get("inverse") for s in steps):
            raise HTTPException(409, "This change has no undo the platform can run.")
        back = [{"says": f"Undo: {s['says']}", "changes": s["inverse"], "undo": "exact", "inverse": s.get("changes", [])}
                for s in reversed(steps)]
    new_id = "chg-" + stable_id(f"revert:{change_id}:{clock.iso(clock.now())}")[:8]
    says = [f"Put back what this change set: {'; '.join(json.loads(row['says']))}"]
    conn.execute(
        """INSERT INTO changes (id, case_id, status, domain, says, diagnosis, confidence, device_id, target_kind, write_mode,
                                steps, risk_class, risk_reasons, reversibility, approvals_needed, approvers_only,
                                requested_by, requested_said, planned_at, scenario, details, reverts_id)
           VALUES (?, ?, 'proposed', ?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)""",
        (new_id, row["case_id"], row["domain"], json.dumps(says), why, row["device_id"], row["target_kind"],
         row["write_mode"], json.dumps(back), row["risk_class"], json.dumps(["It puts back the values read before."]),
         row["reversibility"], row["approvals_needed"], row["approvers_only"], person, why, clock.iso(clock.now()),
         _reversed_scenario(row["scenario"]), row["details"], change_id),
    )
    trail(conn, new_id, "change_planned", f"human:{person}")
    return new_id


def _reversed_scenario(text: str | None) -> str | None:
    if not text:
        return None
    scenario = json.loads(text)
    base = scenario.get("base") or {}
    return json.dumps({**base, "base": {k: scenario.get(k) for k in ("removed", "blocked", "down") if scenario.get(k)}})
