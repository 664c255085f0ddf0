"""The simulator: each kind of fault through the one network Graph, with a moved clock for battery
minutes and flaps; BH-1 reroutes while BH-3 cuts off; cases open and resolve; 403 when off."""
from __future__ import annotations

from datetime import timedelta

import pytest

from app import clock, db, simulator
from people import signed_in

HAT_CUSTOMERS = {"customer:hat-marina", "customer:home-olivier"}


@pytest.fixture
def sim(client, monkeypatch):
    monkeypatch.setenv("CONSOLE_SIMULATOR", "true")
    client.headers.update(signed_in(client))
    return client


@pytest.fixture
def conn(client):
    c = db.connect()
    yield c
    c.close()


def _fault(conn, kind, target, params=None):
    return simulator.inject(conn, kind, target, params or {})


def _row(conn, fault):
    return conn.execute("SELECT * FROM sim_faults WHERE id = ?", (fault,)).fetchone()


def _cut(conn, fault, later=0):
    return set(simulator.affected(conn, _row(conn, fault), clock.now() + timedelta(seconds=later))[0])


def test_bh1_reroutes_over_bh2_while_bh3_cuts_off(sim, conn):
    bh1 = _fault(conn, "link_down", "BH-1")
    assert _cut(conn, bh1) == set()
    case = conn.execute("SELECT c.* FROM cases c JOIN sim_faults f ON f.case_id = c.id WHERE f.id = ?", (bh1,)).fetchone()
    assert case["cause_statement"].startswith("Rerouted: traffic now runs Isando core data centre → Midrand PoP")
    bh3 = _fault(conn, "link_down", "bh-3")
    assert _cut(conn, bh3) == HAT_CUSTOMERS
    listed = {r[0] for r in conn.execute(
        "SELECT customer_id FROM case_customers WHERE case_id = (SELECT case_id FROM sim_faults WHERE id = ?)", (bh3,))}
    assert listed == HAT_CUSTOMERS


@pytest.mark.parametrize("kind, target, params, later, cut", [
    ("supplier_outage", "vela", {}, 0, HAT_CUSTOMERS),
    ("supplier_outage", "Vela Networks", {}, 0, HAT_CUSTOMERS),
    ("site_power_loss", "HAT", {"battery_minutes": 4}, 60, set()),
    ("site_power_loss", "HAT", {"battery_minutes": 4}, 4 * 60, HAT_CUSTOMERS),
    ("site_power_loss", "Hartbeespoort tower", {}, 19 * 60, set()),  # the UPS carries it 20 minutes
    ("site_power_loss", "site:hat-tower", {}, 20 * 60, HAT_CUSTOMERS),
    ("link_flap", "BH-4", {"down_s": 40, "up_s": 150}, 10, {"customer:olv-clinic", "customer:centurion-print"}),
    ("link_flap", "BH-4", {"down_s": 40, "up_s": 150}, 100, set()),
    ("link_flap", "BH-4", {"down_s": 40, "up_s": 150}, 190 + 5, {"customer:olv-clinic", "customer:centurion-print"}),
    ("segment_errors", "olv-cen-ptp-b", {"loss_pct": 8, "errors_per_s": 40}, 0, {"customer:centurion-print"}),
    ("link_degradation", "BH-3", {"loss_pct_per_min": 10, "max_loss_pct": 20}, 0, HAT_CUSTOMERS),
])
def test_each_kind_through_the_graph(sim, conn, kind, target, params, later, cut):
    fault = _fault(conn, kind, target, params)
    assert _cut(conn, fault, later) == cut
    if kind in simulator.DEGRADING:
        effect = simulator.scenario(conn)
        assert not effect.removed and not effect.down  # a degradation removes nothing


def test_clear_restores_at_once_and_the_case_resolves_at_the_next_tick(sim, conn):
    fault = _fault(conn, "link_down", "BH-3")
    case = _row(conn, fault)["case_id"]
    assert sim.get("/api/console/overview").json()["customers_affected"] >= 2
    assert sim.post(f"/api/console/simulator/faults/{fault}/clear").status_code == 200
    assert "link:randburg-hat" not in simulator.scenario(conn).removed
    assert conn.execute("SELECT status FROM cases WHERE id = ?", (case,)).fetchone()[0] == "open"
    simulator.tick(conn)
    assert conn.execute("SELECT status FROM cases WHERE id = ?", (case,)).fetchone()[0] == "resolved"


def test_routes_reset_and_refusals(sim, conn):
    opened = sim.get("/api/console/overview").json()["open"]
    r = sim.post("/api/console/simulator/faults", json={"kind": "link_down", "target": "BH-3", "params": {}})
    assert r.status_code == 201
    assert sim.get("/api/console/overview").json()["open"] == opened + 1
    assert sim.post("/api/console/simulator/scenarios/storm/start").status_code == 200
    faults = sim.get("/api/console/simulator").json()["state"]["faults"]
    assert sum(f["active"] for f in faults) == 3
    assert sim.post("/api/console/simulator/reset").status_code == 200
    assert not any(f["active"] for f in sim.get("/api/console/simulator").json()["state"]["faults"])
    assert sim.get("/api/console/overview").json()["open"] == opened
    for body, status in [
        ({"kind": "meteor", "target": "BH-3"}, 422),
        ({"kind": "link_down", "target": "BH-9"}, 404),
        ({"kind": "link_flap", "target": "BH-4", "params": {"down_s": 40}}, 422),
        ({"kind": "link_flap", "target": "BH-4", "params": {"down_s": -1, "up_s": 5}}, 422),
        ({"kind": "site_power_loss", "target": "HAT", "params": {"battery_minutes": "4"}}, 422),
        ({"kind": "segment_errors", "target": "olv-cen-ptp-b", "params": {"loss_pct": 180}}, 422),
        ({"kind": "link_down", "target": "BH-3", "params": {"speed": 1}}, 422),
    ]:
        assert sim.post("/api/console/simulator/faults", json=body).status_code == status, body
    assert sim.post("/api/console/simulator/faults/flt-nothing/clear").status_code == 404
    assert sim.post("/api/console/simulator/scenarios/nothing/start").status_code == 404


def test_off_the_routes_answer_403(client, monkeypatch):
    monkeypatch.delenv("CONSOLE_SIMULATOR", raising=False)
    client.headers.update(signed_in(client))
    assert client.get("/api/auth/config").json()["simulator"] is False
    assert client.get("/api/console/simulator").status_code == 403
    assert client.post("/api/console/simulator/faults", json={"kind": "link_down", "target": "BH-3"}).status_code == 403
    assert client.post("/api/console/simulator/reset").status_code == 403
    monkeypatch.setenv("CONSOLE_SIMULATOR", "true")
    assert client.get("/api/auth/config").json()["simulator"] is True


def test_no_seeded_open_case_holds_a_customer_behind_bh3_or_hat(conn):
    held = {r[0] for r in conn.execute(
        "SELECT cc.customer_id FROM case_customers cc JOIN cases c ON c.id = cc.case_id WHERE c.status != 'resolved'")}
    assert not held & HAT_CUSTOMERS
