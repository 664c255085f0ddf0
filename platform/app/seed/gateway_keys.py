"""The demo AI's credentials and choices (laid after the gateway's providers and tasks): the organisation's keys (one due) and an own key,
sealed with values made at seeding; their uses, one refused; more providers in every state; a
pin with the advice it was saved with; verdicts on the work; a model server nearby; and 90 days
of model calls by people and by the Dedurar, under the assistant's budget."""
from __future__ import annotations

import json
import random
import secrets
import sqlite3
from datetime import timedelta

from app import clock, key_store, settings
from app.seeding import insert, once, stable_id

# (name, label, self hosted, built in, enabled, unavailable, lite, fast, reasoning, base url)
PROVIDERS = [
    ("google", "Gemini", 0, 1, 0, "The server holds no Google key; add your own on Rules.",
     "gemini-flash-lite", "gemini-flash", "gemini-pro", "https://generativelanguage.googleapis.com/v1"),
    ("openai", "OpenAI", 0, 0, 0, None, "gpt-mini", "gpt", "gpt-reasoning", "https://api.openai.com/v1"),
]

# (owner, name, kind prefix, hosts, about, days since kept, replace by in days)
KEYS = [
    ("", "ANTHROPIC_API_KEY", "sk-ant-", ["api.anthropic.com"], "The hosted models' key", 40, 325),
    ("", "KESTREL_PORTAL_TOKEN", "", ["portal.kestrel.example"], "Kestrel's supplier portal", 380, -15),
    ("", "PAGER_PIN", "", ["pager.example"], "Short pager PIN", 10, 355),
    ("Thandi Mokoena", "GITHUB_TOKEN", "ghp_", ["api.github.com"], "My scripts", 5, 360),
]

# (owner, name, allowed, purpose, host, actor, minutes ago)
USES = [
    ("", "ANTHROPIC_API_KEY", 1, "diagnosis for the Kestrel outage", "api.anthropic.com", "agent:dedurar", 88),
    ("", "KESTREL_PORTAL_TOKEN", 1, "log a fault with Kestrel", "portal.kestrel.example", "agent:dedurar", 92),
    ("", "KESTREL_PORTAL_TOKEN", 0, "read a pasted link", "paste.example", "agent:dedurar", 61),
    ("Thandi Mokoena", "GITHUB_TOKEN", 0, "run a script for someone else", "api.github.com", "human:Sipho Dlamini", 30),
]

PEOPLE = ["Thandi Mokoena", "Sipho Dlamini", "Lerato Khumalo"]
TASK_MODELS = {"assistant": ("sable-fast", 0.000004), "triage": ("sable-lite", 0.0000005),
               "diagnosis": ("sable-reason", 0.000012), "drafting": ("sable-fast", 0.000004)}


def _calls() -> list[dict]:
    rng = random.Random(20)  # the same demo at every start
    now = clock.now()
    calls = []
    for day in range(90):
        for _ in range(rng.randint(2, 6)):
            task = rng.choice(["triage", "diagnosis", "drafting"])
            person = None
            if rng.random() < 0.45:
                task, person = "assistant", rng.choice(PEOPLE)
            model, price = TASK_MODELS[task]
            inp, out = rng.randint(800, 14_000), rng.randint(150, 2_500)
            at = now - timedelta(days=day, minutes=rng.randint(30, 60 * 23))
            calls.append(dict(task=task, model=model, provider="hosted", tokens=inp + out, input_tokens=inp,
                              output_tokens=out, cost_usd=round((inp + out) * price, 6), person=person,
                              at=clock.iso(at)))
    return calls


def _lay(conn: sqlite3.Connection) -> None:
    data_dir = settings.load().data_dir
    start = conn.execute("SELECT COALESCE(MAX(position), 0) + 1 FROM gateway_providers").fetchone()[0]
    insert(conn, "gateway_providers", (
        dict(name=n, label=l, self_hosted=sh, built_in=bi, enabled=e, unavailable=u, lite=li, fast=f, reasoning=r,
             base_url=b, position=start + i)
        for i, (n, l, sh, bi, e, u, li, f, r, b) in enumerate(PROVIDERS)
    ))
    for owner, name, prefix, hosts, about, days, replace in KEYS:
        # Values are made here, at random: the demo holds no real key.
        value = prefix + secrets.token_urlsafe(30 if prefix else 6)
        key_store.keep(conn, data_dir, value=value, name=name, hosts=hosts, owner=owner, about=about,
                       kind=key_store.detect(value)["kind"])
        conn.execute("UPDATE secrets SET created_at = ?, replace_by = ? WHERE owner = ? AND name = ?",
                     (clock.ago(days=days), clock.iso(clock.now() + timedelta(days=replace))[:10], owner, name))
    insert(conn, "secret_uses", (dict(owner=o, name=n, allowed=a, purpose=p, host=h, actor=w, at=clock.ago(minutes=m))
                                 for o, n, a, p, h, w, m in USES))
    conn.execute("UPDATE secrets SET last_used_at = ? WHERE owner = '' AND name = 'ANTHROPIC_API_KEY'",
                 (clock.ago(minutes=88),))
    danger = [{"level": "danger", "text": "hosted/fast does reasoning at about 4 of 5; this work needs 5. "
                                          "Expect wrong answers."}]
    insert(conn, "gateway_pins", [dict(scope="", task="diagnosis", route="hosted/fast", effort="high",
                                       advice_shown=json.dumps(danger), why="chose hosted/fast at high for diagnosis",
                                       by="Thandi Mokoena", at=clock.ago(days=2))])
    verdicts = [("kestrel-4471-down", "right"), ("kyalami-s2-degraded", "partly"), ("fourways-battery", "right"),
                ("cullinan-fibre", "wrong")]
    insert(conn, "feedback", (dict(target="case", target_id=stable_id("case:" + c), verdict=v, note="",
                                   by="Thandi Mokoena", at=clock.ago(days=1)) for c, v in verdicts))
    insert(conn, "nearby_servers", [dict(id="ollama-local", label="Ollama on this computer",
                                         base_url="http://127.0.0.1:11434/v1")])
    insert(conn, "nearby_models", [
        dict(server="ollama-local", id="qwen3:8b", context=32768, advice_level="good",
             advice_says="Room for a case's whole evidence.", raise_it=None),
        dict(server="ollama-local", id="llama3.2:1b", context=2048, advice_level="too_small",
             advice_says="Too small for a case: its evidence does not fit.",
             raise_it="Set OLLAMA_CONTEXT_LENGTH=32768 and restart the server."),
    ])
    insert(conn, "model_calls", _calls())


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "ai", _lay)
