"""GET /api/gateway: the model gateway's providers, tasks and the plan each task runs on."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app import clock
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()

PREFERENCES = [
    {"id": "balanced", "label": "Automatic",
     "says": "the usual model for each task, moving when one is down, capped or measured poorly"},
    {"id": "economy", "label": "Spend less", "says": "the cheapest model that does each task well enough"},
    {"id": "best", "label": "Best answers", "says": "the strongest model for each task, whatever it costs"},
]
EFFORTS = ["low", "medium", "high"]
TIERS = ("lite", "fast", "reasoning")


def _month_start() -> str:
    return clock.iso(clock.now().replace(day=1, hour=0, minute=0, second=0))


@router.get("/gateway")
def gateway(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    providers = conn.execute(
        """SELECT p.*, COALESCE((SELECT SUM(tokens) FROM model_calls m WHERE m.provider = p.name AND m.at >= ?), 0)
                  AS used FROM gateway_providers p ORDER BY p.position""",
        (_month_start(),),
    ).fetchall()
    by_name = {p["name"]: p for p in providers}
    tasks = []
    for t in conn.execute("SELECT * FROM gateway_tasks ORDER BY position").fetchall():
        steps = []
        for s in conn.execute("SELECT provider, tier, why FROM gateway_plan WHERE task = ? ORDER BY position", (t["task"],)):
            provider = by_name[s["provider"]]
            steps.append({"model": provider[s["tier"]], "route": f"{s['provider']}/{s['tier']}", "why": s["why"]})
        tasks.append({
            "task": t["task"],
            "need": {"skill": t["skill"], "min": t["min_level"], "stakes": t["stakes"]},
            "plan": {"steps": steps, "effort": t["effort"], "pinned_by": t["pinned_by"]},
            "judged": None,
            "effort": t["effort"],
            "platform_route": steps[0]["route"] if steps else None,
            "platform_fallback": steps[1]["route"] if len(steps) > 1 else None,
        })
    preference = conn.execute("SELECT value FROM gateway_settings WHERE key = 'preference'").fetchone()
    return {
        "settings": {"preference": preference[0] if preference else "balanced"},
        "preferences": PREFERENCES,
        "providers": [
            {
                "name": p["name"], "label": p["label"], "self_hosted": bool(p["self_hosted"]),
                "built_in": bool(p["built_in"]), "enabled": bool(p["enabled"]), "unavailable": p["unavailable"],
                "tiers": {tier: p[tier] for tier in TIERS}, "used_this_month": p["used"], "cap": p["cap_tokens"],
            }
            for p in providers
        ],
        "models": [{"route": f"{p['name']}/{tier}"} for p in providers if p["enabled"] for tier in TIERS if p[tier]],
        "efforts": EFFORTS,
        "tasks": tasks,
        "may_choose": True,
    }
