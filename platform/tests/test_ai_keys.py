"""Keys sealed to the platform's key pair, the model gateway's choices and advice, and usage."""
from __future__ import annotations

import pytest
import vostrelane_native as native

from app import db, key_store, platform_key, settings
from people import signed_in

VALUE = "sk-ant-" + "Zq7" * 12 + "tail"


@pytest.fixture
def owner(client):
    client.headers.update(signed_in(client))
    return client


@pytest.fixture
def member(client):
    client.headers.update(signed_in(client, "member"))
    return client


def keep(client, **body):
    return client.post("/api/secrets", json={"value": VALUE, "name": "ACME_API_KEY", "hosts": "api.acme.example", **body})


def test_a_kept_key_is_sealed_bound_and_never_answered(owner):
    r = keep(owner, hosts="api.acme.example, *.acme.example")
    assert r.status_code == 200, r.text
    assert r.json() == {"what": "new", "name": "ACME_API_KEY", "hosts": ["api.acme.example", "*.acme.example"]}
    assert keep(owner).json()["what"] == "replaced"
    listed = owner.get("/api/secrets")
    assert VALUE not in listed.text and VALUE[-8:] not in listed.text
    row = next(k for k in listed.json()["organisation"] if k["name"] == "ACME_API_KEY")
    assert row["hint"] == VALUE[-4:] and row["version"] == 2

    c = db.connect()
    stored = c.execute("SELECT * FROM secrets WHERE owner = '' AND name = 'ACME_API_KEY'").fetchone()
    assert VALUE.encode() not in stored["sealed"] and VALUE not in " ".join(str(v) for v in tuple(stored)[:-1] if v)
    data_dir = settings.load().data_dir
    good = key_store.aad("ACME_API_KEY", "", ["api.acme.example"], 2)
    assert platform_key.open_sealed(data_dir, stored["sealed"], good) == VALUE.encode()
    for changed in (key_store.aad("ACME_API_KEY", "Thandi Mokoena", ["api.acme.example"], 2),
                    key_store.aad("ACME_API_KEY", "", ["evil.example"], 2),
                    key_store.aad("ACME_API_KEY", "", ["api.acme.example"], 1)):
        with pytest.raises(ValueError):
            platform_key.open_sealed(data_dir, stored["sealed"], changed)
    # A use is answered only for a bound host, and both are recorded.
    assert key_store.use(c, data_dir, name="ACME_API_KEY", owner="", host="api.acme.example", purpose="t",
                         actor="agent:dedurar") == VALUE
    assert key_store.use(c, data_dir, name="ACME_API_KEY", owner="", host="paste.example", purpose="t",
                         actor="agent:dedurar") is None
    uses = c.execute("SELECT allowed FROM secret_uses WHERE name = 'ACME_API_KEY' ORDER BY id").fetchall()
    c.close()
    assert [u[0] for u in uses] == [1, 0]


@pytest.mark.parametrize("value, hint", [("x" * 15, None), ("x" * 15 + "Y", "xxxY"), ("abcd" * 10, "abcd")])
def test_the_hint_shows_the_last_four_only_of_a_long_key(value, hint):
    assert key_store.hint(value) == hint


@pytest.mark.parametrize("body, says", [
    ({"name": "acme-key"}, "capital letters"),
    ({"name": "CAFÉ"}, "capital letters"),
    ({"hosts": "*"}, "cannot be bound"),
    ({"hosts": ""}, "where it may be sent"),
    ({"value": "   "}, "Paste the key"),
])
def test_refusals_never_quote_the_value(owner, body, says):
    r = keep(owner, **body)
    assert r.status_code == 422 and says in r.json()["detail"] and VALUE not in r.text


def test_detect_by_prefix(owner):
    kinds = {v: owner.post("/api/secrets/detect", json={"value": v}).json()["kind"]
             for v in ("sk-ant-abc", "sk-abc", "AIzaSyX", "ghp_abc", "hunter2")}
    assert kinds == {"sk-ant-abc": "anthropic", "sk-abc": "openai", "AIzaSyX": "google", "ghp_abc": "github",
                     "hunter2": "generic"}


def test_env_import_keeps_skips_and_says_why_without_values(owner):
    text = "# the lab\n\nOPENAI_API_KEY=sk-secretvalue123456\nbad-name=topsecret1\nNO_VALUE=\njust words here\n" \
           "export GH='ghp_quotedsecret99'\n"
    r = owner.post("/api/secrets/import", json={"text": text})
    assert r.status_code == 200
    body = r.json()
    assert body["kept"] == ["OPENAI_API_KEY", "GH"]
    assert [s["name"] for s in body["skipped"]] == ["line 4", "NO_VALUE", "line 6"]
    assert all(secret not in r.text for secret in ("secretvalue", "topsecret1", "quotedsecret"))
    org = {k["name"]: k for k in owner.get("/api/secrets").json()["organisation"]}
    assert org["OPENAI_API_KEY"]["hosts"] == ["api.openai.com"] and org["GH"]["hosts"] == ["api.github.com"]


def test_organisation_keys_need_change_policy_and_own_keys_do_not(member):
    assert keep(member).status_code == 403
    assert member.delete("/api/secrets/ANTHROPIC_API_KEY").status_code == 403
    assert keep(member, mine=True).status_code == 200
    assert [k["name"] for k in member.get("/api/secrets").json()["mine"]] == ["ACME_API_KEY"]
    assert member.delete("/api/secrets/ACME_API_KEY?mine=true").status_code == 200
    assert member.delete("/api/secrets/ACME_API_KEY?mine=true").status_code == 404


def test_demo_keys_show_a_due_one_elsewhere_free_and_a_refused_use(owner):
    seen = owner.get("/api/secrets").json()
    assert any(k["due"] for k in seen["organisation"]) and seen["mine"]
    assert any(not u["allowed"] for u in seen["recent_uses"])
    short = next(k for k in seen["organisation"] if k["name"] == "PAGER_PIN")
    assert short["hint"] is None


def test_advice_danger_below_the_tasks_level_and_pins(owner):
    advice = lambda route, effort=None: owner.post(  # noqa: E731
        "/api/gateway/advise", json={"task": "diagnosis", "route": route, "effort": effort}).json()["advice"]
    assert [a["level"] for a in advice("hosted/lite")] == ["danger"]
    assert "danger" not in [a["level"] for a in advice("hosted/reasoning")]
    assert "warn" in [a["level"] for a in advice(None, "low")]
    assert owner.post("/api/gateway/advise", json={"task": "nothing", "route": None}).status_code == 404

    saved = owner.post("/api/gateway/settings", json={"pins": {"triage": "hosted/fast"}, "effort": {"triage": "low"},
                                                      "advice_shown": [], "why": "chose hosted/fast at low for triage"})
    assert saved.status_code == 200, saved.text
    triage = next(t for t in saved.json()["tasks"] if t["task"] == "triage")
    assert triage["plan"]["steps"][0]["route"] == "hosted/fast" and triage["plan"]["pinned_by"] == "Thandi Mokoena"
    assert triage["plan"]["effort"] == "low" and triage["platform_route"] == "hosted/lite"
    assert owner.post("/api/gateway/settings", json={"pins": {"triage": "nowhere/x"}}).status_code == 422
    assert owner.post("/api/gateway/settings", json={"preference": "cheapest"}).status_code == 422
    assert owner.post("/api/gateway/settings", json={"preference": "economy"}).json()["settings"] == {"preference": "economy"}
    judged = {t["task"]: t["judged"] for t in owner.get("/api/gateway").json()["tasks"]}
    # Verdicts count against every task whose calls worked the judged case.
    assert judged["diagnosis"] == {"right": 1, "partly": 1, "wrong": 1}
    assert judged["triage"] == {"right": 2, "partly": 1, "wrong": 0}


def test_members_pin_their_own_work_only(member):
    assert member.post("/api/gateway/settings", json={"preference": "best"}).status_code == 403
    mine = member.post("/api/gateway/mine", json={"pins": {"assistant": "hosted/reasoning"}})
    assert next(t for t in mine.json()["tasks"] if t["task"] == "assistant")["plan"]["pinned_by"] == "Sipho Dlamini"


def test_providers_need_a_name_a_key_or_an_address(owner):
    add = lambda **b: owner.post("/api/gateway/providers", json={"why": "t", **b})  # noqa: E731
    assert add(name="x").status_code == 422
    assert add(name="openai").status_code == 422  # a known provider needs a key
    assert add(name="openai", key="ANTHROPIC_API_KEY").status_code == 422  # not bound to its host
    assert keep(owner, name="OPENAI_KEY", hosts="api.openai.com").status_code == 200
    enabled = add(name="openai", key="OPENAI_KEY")
    assert enabled.status_code == 200 and enabled.json()["models"]
    assert add(name="lab", base_url="not an address").status_code == 422
    assert add(name="lab", base_url="http://10.0.0.5:11434/v1").json()["problem"]
    providers = {p["name"]: p for p in owner.get("/api/gateway").json()["providers"]}
    assert providers["openai"]["enabled"] and providers["lab"]["self_hosted"]
    states = {(p["built_in"], p["enabled"], p["unavailable"] is not None) for p in providers.values()}
    assert (True, True, False) in states and (True, False, True) in states


def test_nearby_server_is_used(owner):
    nearby = owner.get("/api/gateway/nearby").json()
    server = nearby["servers"][0]
    used = owner.post("/api/gateway/nearby/use", json={"server": server["id"], "model": "qwen3:8b"})
    assert used.status_code == 200 and used.json()["advice"]["level"] == "good"
    assert owner.get("/api/gateway/nearby").json()["servers"][0]["added_as"] == used.json()["provider"]


def test_usage_totals_per_period_and_the_dedurar_is_one_line(owner, member):
    totals = {}
    for days in (7, 30, 90):
        r = owner.get("/api/usage", params={"days": days})
        assert r.status_code == 200
        u = r.json()
        assert u["total"]["calls"] == sum(p["calls"] for p in u["by_person"]) or len(u["by_person"]) == 20
        assert round(sum(t["cost_usd"] for t in u["by_task"]), 4) <= round(u["total"]["cost_usd"], 4) + 1e-6
        assert [p["key"] for p in u["by_person"]].count("agent:dedurar") == 1
        totals[days] = u["total"]["calls"]
    assert totals[7] < totals[30] < totals[90]
    assert owner.get("/api/usage", params={"days": 14}).status_code == 422
    mine = owner.get("/api/usage/me").json()
    assert mine["month"]["left_usd"] >= 0 and mine["total"]["output_tokens"] > 0


def test_left_is_never_below_zero(owner):
    c = db.connect()
    c.execute("UPDATE org_settings SET value = '0.01' WHERE key = 'assistant_budget_usd'")
    c.close()
    assert owner.get("/api/usage/me").json()["month"]["left_usd"] == 0
