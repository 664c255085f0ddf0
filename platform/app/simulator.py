"""The simulator: faults injected into the demo network and wired to the real pipeline. Faults
are a base table; what they do is a scenario on the one network `Graph` (removed links, nodes
down), worked out at the moment asked, so a flap or a battery running out needs no extra state.
Each fault opens one case listing the customers it cuts off; a cleared fault's case resolves at
the next tick."""
from __future__ import annotations

import json
import logging
import math
import os
import sqlite3
import threading
import uuid
from dataclasses import dataclass, field
from datetime import datetime

from app import clock, network_graph, ticker
from app.seeding import stable_id

log = logging.getLogger(__name__)

TICK_SECONDS = 5

# Each kind: what its target is, and its parameters with whether each is required.
KINDS: dict[str, tuple[str, dict[str, bool]]] = {
    "link_down": ("link", {}),
    "supplier_outage": ("supplier", {}),
    "link_flap": ("link", {"down_s": True, "up_s": True}),
    "site_power_loss": ("site", {"battery_minutes": False}),
    "link_degradation": ("link", {"latency_ms_per_min": False, "max_latency_ms": False, "loss_pct_per_min": False,
                                  "max_loss_pct": False}),
    "segment_errors": ("link", {"loss_pct": False, "errors_per_s": False}),
}
DEGRADING = {"link_degradation", "segment_errors"}

SCENARIOS = {
    "storm": ("A storm in the north-west: Vela's backhaul is cut and Hartbeespoort runs on battery",
              [("link_down", "BH-3", {}), ("site_power_loss", "HAT", {"battery_minutes": 4})]),
}


class Refused(Exception):
    def __init__(self, status: int, message: str):
        super().__init__(message)
        self.status = status


def enabled() -> bool:
    return os.environ.get("CONSOLE_SIMULATOR", "").strip().lower() in ("true", "1", "yes")


def _params(kind: str, given: dict) -> dict:
    if kind not in KINDS:
        raise Refused(422, f"No such kind of fault: {kind}.")
    allowed = KINDS[kind][1]
    unknown = [k for k in given if k not in allowed]
    if unknown:
        raise Refused(422, f"A {kind} fault takes no {unknown[0]}.")
    out = {}
    for name, required in allowed.items():
        value = given.get(name)
        if value is None:
            if required:
                raise Refused(422, f"A {kind} fault needs {name}.")
            continue
        if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value) or value < 0:
            raise Refused(422, f"{name} is a number of at least 0.")
        if name in ("down_s", "up_s") and value <= 0:
            raise Refused(422, f"{name} is a number of seconds above 0.")
        if name.endswith("pct") and value > 100:
            raise Refused(422, f"{name} is a percentage up to 100.")
        out[name] = value
    return out


def find_target(conn: sqlite3.Connection, kind: str, text: str) -> str:
    """A link, supplier or site by its id, its name or an alias a tool gives it (any case)."""
    what = KINDS[kind][0]
    table = {"link": "links", "supplier": "suppliers", "site": "sites"}[what]
    wanted = text.strip()
    found = conn.execute(
        f"""SELECT id FROM {table} WHERE id = ? OR lower(name) = lower(?) OR id = ?
            OR id IN (SELECT thing_id FROM thing_names WHERE lower(alias) = lower(?)) ORDER BY id LIMIT 1""",
        (wanted, wanted, f"{what}:{wanted.lower()}", wanted),
    ).fetchone()
    if found is None:
        raise Refused(404, f"No {what} is called {wanted}.")
    return found[0]


@dataclass
class Effect:
    removed: set[str] = field(default_factory=set)
    down: set[str] = field(default_factory=set)
    degraded: set[str] = field(default_factory=set)


def _effect(conn: sqlite3.Connection, fault: sqlite3.Row, now: datetime) -> Effect:
    kind, target, params = fault["kind"], fault["target"], json.loads(fault["params"])
    elapsed = (now - clock.parse(fault["started_at"])).total_seconds()
    effect = Effect()
    if kind == "link_down":
        effect.removed.add(target)
    elif kind == "supplier_outage":
        effect.removed |= {r[0] for r in conn.execute("SELECT id FROM links WHERE supplier_id = ?", (target,))}
    elif kind == "link_flap":
        if elapsed % (params["down_s"] + params["up_s"]) < params["down_s"]:
            effect.removed.add(target)
    elif kind == "site_power_loss":
        battery = params.get("battery_minutes")
        if battery is None:
            row = conn.execute("SELECT battery_minutes FROM site_power WHERE site_id = ?", (target,)).fetchone()
            battery = row[0] if row else 0
        if elapsed >= battery * 60:
            effect.down.add(target)
            effect.down |= {r[0] for r in conn.execute("SELECT id FROM devices WHERE site_id = ?", (target,))}
    else:
        effect.degraded.add(target)
    return effect


def _active(conn: sqlite3.Connection) -> list[sqlite3.Row]:
    return conn.execute("SELECT * FROM sim_faults WHERE cleared_at IS NULL ORDER BY started_at, id").fetchall()


def scenario(conn: sqlite3.Connection, now: datetime | None = None) -> Effect:
    """What every active fault does to the network now, together."""
    total = Effect()
    for fault in _active(conn):
        e = _effect(conn, fault, now or clock.now())
        total.removed |= e.removed
        total.down |= e.down
        total.degraded |= e.degraded
    return total


def affected(conn: sqlite3.Connection, fault: sqlite3.Row, now: datetime) -> tuple[list[str], list | None]:
    """The customers a fault cuts off (for a degradation, those whose path crosses the link), and
    for a cut link, the path its far end takes now."""
    network = network_graph.current(conn)
    e = _effect(conn, fault, now)
    if fault["kind"] in DEGRADING:
        crossing = []
        for node, kind in network.kinds.items():
            if kind == "customer":
                hops = network.path(node) or []
                if any(edge == fault["target"] for _, edge in hops):
                    crossing.append(node)
        return crossing, None
    cut = network.impact(removed=sorted(e.removed), down=sorted(e.down))["cut_off"]
    rerouted = None
    if fault["kind"] in ("link_down", "link_flap") and e.removed:
        far = conn.execute("SELECT b_site FROM links WHERE id = ?", (fault["target"],)).fetchone()
        if far and far[0] not in cut:
            rerouted = network.path(far[0], removed=sorted(e.removed))
    return [n for n in cut if network.kinds.get(n) == "customer"], rerouted


def _case_words(conn: sqlite3.Connection, fault: sqlite3.Row, customers: list[str], rerouted: list | None) -> str:
    network = network_graph.current(conn)
    if rerouted:
        hops = " → ".join(network.names.get(node, node) for node, _ in rerouted)
        return f"Rerouted: traffic now runs {hops}; no customer is cut off."
    return f"{len(customers)} customer{'s' if len(customers) != 1 else ''} cut off by a simulated {fault['kind'].replace('_', ' ')}."


def _open_case(conn: sqlite3.Connection, fault: sqlite3.Row, now: datetime) -> None:
    customers, rerouted = affected(conn, fault, now)
    target_name = conn.execute(
        "SELECT name FROM links WHERE id = ? UNION SELECT name FROM suppliers WHERE id = ? UNION SELECT name FROM sites WHERE id = ?",
        (fault["target"],) * 3,
    ).fetchone()
    case = stable_id(f"sim-case:{fault['id']}")
    conn.execute(
        """INSERT INTO cases (id, title, status, phase, about_id, opened_by, opened_at, incident_type, cause_name, cause_statement)
           VALUES (?, ?, 'open', 'triage', ?, 'simulator', ?, 'communicationsAlarm', ?, ?)""",
        (case, f"{fault['kind'].replace('_', ' ').capitalize()}: {target_name[0] if target_name else fault['target_text']}",
         fault["target"], clock.iso(now), fault["kind"], _case_words(conn, fault, customers, rerouted)),
    )
    conn.executemany("INSERT OR IGNORE INTO case_customers (case_id, customer_id) VALUES (?, ?)", [(case, c) for c in customers])
    conn.execute("UPDATE sim_faults SET case_id = ? WHERE id = ?", (case, fault["id"]))


def tick(conn: sqlite3.Connection, now: datetime | None = None) -> None:
    """Opens a case for each new fault, adds the customers a fault has since cut off (a battery
    ran out, a flap went down), and resolves the cases of cleared faults."""
    now = now or clock.now()
    conn.execute("BEGIN IMMEDIATE")
    try:
        for fault in _active(conn):
            if fault["case_id"] is None:
                _open_case(conn, fault, now)
            else:
                customers, _ = affected(conn, fault, now)
                conn.executemany("INSERT OR IGNORE INTO case_customers (case_id, customer_id) VALUES (?, ?)",
                                 [(fault["case_id"], c) for c in customers])
        conn.execute(
            """UPDATE cases SET status = 'resolved', phase = 'closed', resolved_at = ?
               WHERE status != 'resolved' AND id IN (SELECT case_id FROM sim_faults WHERE cleared_at IS NOT NULL)""",
            (clock.iso(now),),
        )
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise


def inject(conn: sqlite3.Connection, kind: str, target_text: str, given: dict) -> str:
    params = _params(kind, given)
    target = find_target(conn, kind, target_text)
    fault = "flt-" + uuid.uuid4().hex[:10]
    conn.execute(
        "INSERT INTO sim_faults (id, kind, target, target_text, params, started_at) VALUES (?, ?, ?, ?, ?, ?)",
        (fault, kind, target, target_text.strip(), json.dumps(params), clock.iso(clock.now())),
    )
    tick(conn)
    return fault


def clear(conn: sqlite3.Connection, fault: str) -> None:
    found = conn.execute("SELECT cleared_at FROM sim_faults WHERE id = ?", (fault,)).fetchone()
    if found is None:
        raise Refused(404, "No such fault.")
    if found[0] is None:
        conn.execute("UPDATE sim_faults SET cleared_at = ? WHERE id = ?", (clock.iso(clock.now()), fault))


def reset(conn: sqlite3.Connection) -> None:
    conn.execute("UPDATE sim_faults SET cleared_at = ? WHERE cleared_at IS NULL", (clock.iso(clock.now()),))
    tick(conn)


def start_scenario(conn: sqlite3.Connection, scenario_id: str) -> list[str]:
    if scenario_id not in SCENARIOS:
        raise Refused(404, "No such scenario.")
    return [inject(conn, kind, target, params) for kind, target, params in SCENARIOS[scenario_id][1]]


def state(conn: sqlite3.Connection) -> dict:
    faults = conn.execute("SELECT id, kind, target_text, cleared_at FROM sim_faults ORDER BY started_at DESC, id").fetchall()
    return {
        "state": {"faults": [{"id": f["id"], "kind": f["kind"], "target": f["target_text"], "active": f["cleared_at"] is None}
                             for f in faults]},
        "scenarios": [{"id": key, "title": title} for key, (title, _) in SCENARIOS.items()],
    }


def start(stopped: threading.Event) -> threading.Thread:
    return ticker.start("simulator", TICK_SECONDS, tick, stopped, log, "the simulator could not tick")
