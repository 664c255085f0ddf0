"""GET /api/inlay/changes: the changes the Vivad planned, with who decided what."""
from __future__ import annotations

import hashlib
import json
import sqlite3

from fastapi import APIRouter, Depends

from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

WAITING = ("proposed", "awaiting_approval")


def plan_hash(steps: list) -> str:
    """What an approval is bound to: the plan's steps, hashed in a canonical form."""
    canonical = json.dumps(steps, sort_keys=True, separators=(",", ":"), ensure_ascii=False)
    return hashlib.sha256(canonical.encode()).hexdigest()


def change_core(row: sqlite3.Row, decisions: list[sqlite3.Row]) -> dict:
    steps = json.loads(row["steps"])
    return {
        "change_id": row["id"],
        "status": row["status"],
        "domain": row["domain"],
        "case_id": row["case_id"],
        "case_title": row["case_title"],
        "planned_at": row["planned_at"],
        "says": json.loads(row["says"]),
        "diagnosis": row["diagnosis"],
        "confidence": row["confidence"],
        "device": {"name": row["device_name"]} if row["device_name"] else None,
        "target": {"kind": row["target_kind"]},
        "write_mode": row["write_mode"],
        "plan_hash": plan_hash(steps),
        "legacy": False,
        "request": {"by": row["requested_by"], "said": row["requested_said"]} if row["requested_by"] else None,
        "authority": {"approvals": row["approvals_needed"], "approvers_only": row["risk_class"] in ("high", "critical")},
        "risk": {"class": row["risk_class"], "reasons": json.loads(row["risk_reasons"])},
        "reversibility": row["reversibility"],
        "approvals": [{"by": d["by"]} for d in decisions if d["decision"] == "approve"],
        "rejections": [{"why": d["why"]} for d in decisions if d["decision"] == "reject"],
        "waits_for": [],
        "steps": steps,
        "result": row["result"],
    }


@router.get("/inlay/changes")
def changes(
    case_id: str | None = None, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)
) -> list[dict]:
    where, params = ("WHERE ch.case_id = ?", [case_id]) if case_id else ("", [])
    rows = conn.execute(
        f"""SELECT ch.*, c.title AS case_title, d.name AS device_name
            FROM changes ch LEFT JOIN cases c ON c.id = ch.case_id LEFT JOIN devices d ON d.id = ch.device_id
            {where} ORDER BY ch.planned_at DESC, ch.id""",
        params,
    ).fetchall()
    decided: dict[str, list] = {}
    for d in conn.execute("SELECT change_id, decision, by, why FROM change_decisions ORDER BY at"):
        decided.setdefault(d["change_id"], []).append(d)
    return [change_core(r, decided.get(r["id"], [])) for r in rows]
