"""The demo model gateway: providers, the tasks it serves and the model calls it made."""
from __future__ import annotations

import sqlite3

from app import clock
from app.seeding import insert, once, stable_id

# (name, label, self hosted, built in, enabled, unavailable, lite, fast, reasoning, cap)
PROVIDERS = [
    ("hosted", "Hosted models", 0, 1, 1, None, "sable-lite", "sable-fast", "sable-reason", 50_000_000),
    ("local", "This network's model server", 1, 0, 1, None, "qwen3-8b", "qwen3-32b", None, None),
    ("spare", "Second provider", 0, 0, 0, "No key has been given for it.", "tern-mini", "tern", "tern-deep", None),
]

# (task, skill, min, stakes, effort, plan: list of (provider, tier, why))
TASKS = [
    ("assistant", "conversation", 4, "medium", "medium", [
        ("hosted", "fast", "The usual model for conversation: quick and judged right 94% of the time this month."),
        ("local", "fast", "Taken over when the hosted models are down or capped."),
    ]),
    ("triage", "classification", 3, "high", "low", [
        ("hosted", "lite", "Triage is short and frequent; the light model judges it as well as the others."),
        ("local", "lite", "Taken over when the hosted models are down or capped."),
    ]),
    ("diagnosis", "reasoning", 5, "high", "high", [
        ("hosted", "reasoning", "Diagnosis needs the strongest reasoning on offer."),
        ("hosted", "fast", "Used when the reasoning model is busy."),
    ]),
    ("drafting", "writing", 3, "medium", None, [
        ("hosted", "fast", "Messages to customers and suppliers read well from the fast model."),
    ]),
]

# (case key, task, model, provider, tokens, cost, minutes ago)
CALLS = [
    ("kestrel-4471-down", "triage", "sable-lite", "hosted", 2_400, 0.0012, 94),
    ("kestrel-4471-down", "diagnosis", "sable-reason", "hosted", 18_000, 0.21, 88),
    ("kestrel-4471-down", "drafting", "sable-fast", "hosted", 3_100, 0.009, 60),
    ("kyalami-s2-degraded", "triage", "sable-lite", "hosted", 2_200, 0.0011, 39),
    ("kyalami-s2-degraded", "diagnosis", "sable-reason", "hosted", 21_000, 0.25, 35),
    ("fourways-battery", "triage", "sable-lite", "hosted", 1_900, 0.0009, 24),
    ("fourways-battery", "drafting", "sable-fast", "hosted", 2_800, 0.008, 9),
    ("lonehill-dental-slow", "triage", "qwen3-8b", "local", 2_000, 0.0, 2),
    ("cullinan-fibre", "diagnosis", "sable-reason", "hosted", 16_000, 0.19, 60 * 30),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "gateway_settings", [dict(key="preference", value="balanced")])
    insert(conn, "gateway_providers", (
        dict(name=n, label=l, self_hosted=sh, built_in=bi, enabled=e, unavailable=u, lite=li, fast=f, reasoning=r,
             cap_tokens=c, position=i)
        for i, (n, l, sh, bi, e, u, li, f, r, c) in enumerate(PROVIDERS)
    ))
    for i, (task, skill, level, stakes, effort, plan) in enumerate(TASKS):
        insert(conn, "gateway_tasks", [dict(task=task, skill=skill, min_level=level, stakes=stakes, effort=effort,
                                            position=i)])
        insert(conn, "gateway_plan", (
            dict(task=task, position=p, provider=prov, tier=tier, why=why) for p, (prov, tier, why) in enumerate(plan)
        ))
    insert(conn, "model_calls", (
        dict(case_id=stable_id("case:" + c), task=t, model=m, provider=p, tokens=tok, cost_usd=cost,
             at=clock.ago(minutes=mins))
        for c, t, m, p, tok, cost, mins in CALLS
    ))


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "gateway", _lay)
