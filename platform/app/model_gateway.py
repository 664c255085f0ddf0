"""The model gateway's view: providers, and for each task the plan it runs on now, with the
pins people set (for everyone, or for their own work) and the verdicts on its work. Advice on
a choice is by rule: a route whose tier is below what the task needs is a danger."""
from __future__ import annotations

import json
import sqlite3

from app import clock

TIERS = ("lite", "fast", "reasoning")
TIER_LEVEL = {"lite": 2, "fast": 4, "reasoning": 5}  # the skill level each tier does well
EFFORTS = ("low", "medium", "high")
PREFERENCES = [
    {"id": "balanced", "label": "Automatic",
     "says": "the usual model for each task, moving when one is down, capped or measured poorly"},
    {"id": "economy", "label": "Spend less", "says": "the cheapest model that does each task well enough"},
    {"id": "best", "label": "Best answers", "says": "the strongest model for each task, whatever it costs"},
]
JUDGED_DAYS = 30


def month_start() -> str:
    return clock.iso(clock.now().replace(day=1, hour=0, minute=0, second=0))


def providers(conn: sqlite3.Connection) -> list[sqlite3.Row]:
    return conn.execute(
        """SELECT p.*, COALESCE((SELECT SUM(tokens) FROM model_calls m WHERE m.provider = p.name AND m.at >= ?), 0)
                  AS used FROM gateway_providers p ORDER BY p.position""",
        (month_start(),),
    ).fetchall()


def routes(found: list[sqlite3.Row]) -> list[str]:
    return [f"{p['name']}/{tier}" for p in found if p["enabled"] and not p["unavailable"] for tier in TIERS if p[tier]]


def pins(conn: sqlite3.Connection, scope: str) -> dict[str, sqlite3.Row]:
    return {r["task"]: r for r in conn.execute("SELECT * FROM gateway_pins WHERE scope = ?", (scope,))}


def judged(conn: sqlite3.Connection) -> dict[str, dict]:
    """Right, partly and wrong per task: people's verdicts on the cases whose calls did that work."""
    found: dict[str, dict] = {}
    for r in conn.execute(
        """SELECT DISTINCT f.id, f.verdict, m.task FROM feedback f JOIN model_calls m ON m.case_id = f.target_id
           WHERE f.target = 'case' AND f.at >= ?""", (clock.ago(days=JUDGED_DAYS),)
    ):
        counts = found.setdefault(r["task"], {"right": 0, "partly": 0, "wrong": 0})
        counts[r["verdict"]] += 1
    return found


def advise(conn: sqlite3.Connection, task: str, route: str | None, effort: str | None) -> list[dict] | None:
    """Advice on choosing `route` (None: automatic) and `effort` for a task; None for an unknown task."""
    t = conn.execute("SELECT * FROM gateway_tasks WHERE task = ?", (task,)).fetchone()
    if t is None:
        return None
    advice = []
    if route:
        tier = route.rsplit("/", 1)[-1]
        level = TIER_LEVEL.get(tier, 0)
        if level < t["min_level"]:
            advice.append({"level": "danger", "text": f"{route} does {t['skill']} at about {level} of 5; this work "
                                                       f"needs {t['min_level']}. Expect wrong answers."})
        elif tier == "reasoning" and t["min_level"] <= 3:
            advice.append({"level": "warn", "text": "The strongest tier costs several times more for work a lighter "
                                                    "model does as well."})
    if effort == "low" and t["stakes"] == "high":
        advice.append({"level": "warn", "text": f"Low effort on {t['stakes']}-stakes work skips checks it usually makes."})
    if route and effort is None and not advice:
        advice.append({"level": "info", "text": f"The task keeps its own effort ({t['effort'] or 'medium'})."})
    return advice


def view(conn: sqlite3.Connection, person: str | None) -> dict:
    found = providers(conn)
    by_name = {p["name"]: p for p in found}
    everyone, own = pins(conn, ""), pins(conn, person) if person else {}
    verdicts = judged(conn)
    tasks = []
    for t in conn.execute("SELECT * FROM gateway_tasks ORDER BY position").fetchall():
        steps = []
        for s in conn.execute("SELECT provider, tier, why FROM gateway_plan WHERE task = ? ORDER BY position", (t["task"],)):
            p = by_name[s["provider"]]
            steps.append({"model": p[s["tier"]], "route": f"{s['provider']}/{s['tier']}", "why": s["why"]})
        platform_route = steps[0]["route"] if steps else None
        platform_fallback = steps[1]["route"] if len(steps) > 1 else None
        pin = own.get(t["task"]) or everyone.get(t["task"])
        effort = t["effort"]
        if pin is not None:
            if pin["route"]:
                provider, _, tier = pin["route"].partition("/")
                model = by_name[provider][tier] if provider in by_name and tier in TIERS else None
                steps = [{"model": model, "route": pin["route"], "why": pin["why"] or f"Chosen by {pin['by']}."}] + \
                    [s for s in steps if s["route"] != pin["route"]][:1]
            effort = pin["effort"] or effort
        tasks.append({
            "task": t["task"],
            "need": {"skill": t["skill"], "min": t["min_level"], "stakes": t["stakes"]},
            "plan": {"steps": steps, "effort": effort, "pinned_by": pin["by"] if pin is not None else None},
            "judged": verdicts.get(t["task"]),
            "effort": t["effort"],
            "platform_route": platform_route,
            "platform_fallback": platform_fallback,
        })
    preference = conn.execute("SELECT value FROM gateway_settings WHERE key = 'preference'").fetchone()
    return {
        "settings": {"preference": preference[0] if preference else "balanced"},
        "preferences": PREFERENCES,
        "providers": [
            {"name": p["name"], "label": p["label"], "self_hosted": bool(p["self_hosted"]),
             "built_in": bool(p["built_in"]), "enabled": bool(p["enabled"]), "unavailable": p["unavailable"],
             "tiers": {tier: p[tier] for tier in TIERS}, "used_this_month": p["used"], "cap": p["cap_tokens"]}
            for p in found
        ],
        "models": [{"route": r} for r in routes(found)],
        "efforts": list(EFFORTS),
        "tasks": tasks,
        "may_choose": bool(person),
    }


def save_pins(conn: sqlite3.Connection, scope: str, pins_given: dict, efforts: dict, advice: list, why: str,
              by: str) -> None:
    at = clock.iso(clock.now())
    for task in set(pins_given) | set(efforts):
        route, effort = pins_given.get(task), efforts.get(task)
        if route is None and effort is None:
            conn.execute("DELETE FROM gateway_pins WHERE scope = ? AND task = ?", (scope, task))
            continue
        conn.execute(
            """INSERT INTO gateway_pins (scope, task, route, effort, advice_shown, why, by, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)
               ON CONFLICT (scope, task) DO UPDATE SET route = excluded.route, effort = excluded.effort,
                 advice_shown = excluded.advice_shown, why = excluded.why, by = excluded.by, at = excluded.at""",
            (scope, task, route, effort, json.dumps(advice), why, by, at),
        )
