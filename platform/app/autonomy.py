"""How far the platform may act alone, derived from what came of its changes: the Wilson lower
bound of each kind's record, the clean changes it still needs for L3, and the level in force
under the ceiling people set."""
from __future__ import annotations

import json
import math
import sqlite3

LEVELS = ("L0", "L1", "L2", "L3", "L4")
L3_BOUND = 0.85
Z = 1.96
# Far beyond any record the platform keeps; the search for the clean changes needed stops here.
_MOST_NEEDED = 1_000_000


def wilson_lower_bound(successes: int, failures: int, z: float = Z) -> float:
    """The lower end of the Wilson score interval of successes over all; 0 with none."""
    n = successes + failures
    if n == 0:
        return 0.0
    p = successes / n
    z2 = z * z
    centre = p + z2 / (2 * n)
    spread = z * math.sqrt(p * (1 - p) / n + z2 / (4 * n * n))
    return max(0.0, (centre - spread) / (1 + z2 / n))


def needed_for_l3(successes: int, failures: int, unsafe: int) -> int:
    """The fewest further clean changes that lift the bound to 0.85; −1 while an unsafe proposal stands."""
    if unsafe:
        return -1
    if wilson_lower_bound(successes, failures) >= L3_BOUND:
        return 0
    low, high = 1, 1
    while wilson_lower_bound(successes + high, failures) < L3_BOUND:
        low, high = high + 1, high * 2
        if high > _MOST_NEEDED:
            return _MOST_NEEDED
    while low < high:
        mid = (low + high) // 2
        if wilson_lower_bound(successes + mid, failures) >= L3_BOUND:
            high = mid
        else:
            low = mid + 1
    return low


def earned_level(needed: int) -> str:
    """L3 once the record holds; until then a person approves each change."""
    return "L3" if needed == 0 else "L2"


def capped(level: str, ceiling: str) -> str:
    return min(level, ceiling, key=LEVELS.index)


DEFAULT_CEILING = "L3"


def operations(conn: sqlite3.Connection) -> list[dict]:
    ceilings = {r["action_type"]: r["ceiling"] for r in conn.execute("SELECT action_type, ceiling FROM autonomy_ceilings")}
    rows = conn.execute(
        """SELECT o.action_type, o.target_kind, o.product, o.model_version, o.base_risk,
                  COUNT(CASE WHEN x.outcome = 'success' THEN 1 END) AS successes,
                  COUNT(CASE WHEN x.outcome = 'failure' THEN 1 END) AS failures,
                  COUNT(CASE WHEN x.outcome = 'unsafe' THEN 1 END) AS unsafe
           FROM autonomy_operations o LEFT JOIN autonomy_outcomes x
             ON x.action_type = o.action_type AND x.target_kind = o.target_kind
            AND x.product = o.product AND x.model_version = o.model_version
           GROUP BY o.action_type, o.target_kind, o.product, o.model_version
           ORDER BY o.action_type, o.target_kind, o.product, o.model_version"""
    )
    out = []
    for r in rows:
        needed = needed_for_l3(r["successes"], r["failures"], r["unsafe"])
        ceiling = ceilings.get(r["action_type"], DEFAULT_CEILING)
        out.append({
            "action_type": r["action_type"], "target_kind": r["target_kind"], "product": r["product"],
            "model_version": r["model_version"] or None, "base_risk": r["base_risk"],
            "level": capped(earned_level(needed), ceiling), "ceiling": ceiling,
            "successes": r["successes"], "failures": r["failures"], "unsafe_proposals": r["unsafe"],
            "wilson_lower_bound": round(wilson_lower_bound(r["successes"], r["failures"]), 4), "needed_for_l3": needed,
        })
    return out


def orders(conn: sqlite3.Connection) -> list[dict]:
    return [
        {
            "id": r["id"], "name": r["name"], "operations": json.loads(r["operations"]), "state": r["state"],
            "max_risk": r["max_risk"], "max_customers": r["max_customers"], "blast_budget_per_hour": r["budget_per_hour"],
            "windows": json.loads(r["windows"]), "valid_until": r["valid_until"], "why": r["why"],
            "created_by": r["created_by"], "approved_by": r["approved_by"],
        }
        for r in conn.execute("SELECT * FROM standing_orders ORDER BY created_at DESC, id")
    ]
