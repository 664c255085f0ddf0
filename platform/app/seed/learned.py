"""Raw syslog lines the demo devices sent, in the RFC 3164, RFC 5424 and RouterOS forms, and
the readings of their shapes: three the model is unsure of (waiting for a person), one a
person taught over the model, one the model applied, and the chronic problems' cases."""
from __future__ import annotations

import sqlite3
from datetime import timedelta

from app import clock
from app.knowledge.patterns import key_of
from app.seeding import insert, once, stable_id

# (device, form, host, app or topics, messages varying in their numbers, minutes ago of the first)
LINES = [
    ("device:kyalami-sector-2", "routeros", "kyalami-sector-2", "wireless,warning",
     ["wlan1: noise floor -{n} dBm above threshold".format(n=n) for n in (88, 86, 91, 84)], 50),
    ("device:isando-ups", "rfc3164", "isando-ups", "upsd",
     ["on battery, {n}% charge, {m} minutes left".format(n=n, m=m) for n, m in ((97, 120), (91, 104), (85, 96))], 30),
    ("device:pretoria-edge", "rfc5424", "pretoria-edge", "ospf",
     ["OSPF neighbor 10.2.0.{n} state change from Full to Down".format(n=n) for n in (2, 3)], 300),
    ("device:midrand-edge", "rfc5424", "midrand-edge", "bgp",
     ["BGP session {n} reset: hold timer expired".format(n=n) for n in (64512, 64513)], 60 * 24 * 3),
    ("device:isando-core-1", "routeros", "isando-core-1", "system,critical",
     ["psu{n} fan speed dropped to {r} rpm".format(n=n, r=r) for n, r in ((1, 900), (2, 850), (1, 700))], 90),
    ("device:fourways-switch", "rfc3164", "fourways-switch", "poe",
     ["port ether{n} power budget exceeded by {w} W".format(n=n, w=w) for n, w in ((4, 3), (7, 5))], 15),
]

MODEL = "agent:dedurar"

# (message of the shape, by, by model, state, type, cause, severity, impact, scope, confidence, why, minutes ago)
READINGS = [
    ("noise floor", MODEL, 1, "raise", "quality_of_service", "radio_interference", "minor", "degraded", "device", 0.62,
     "A rising noise floor on a sector usually means a new interferer nearby.", 48),
    ("on battery", MODEL, 1, "raise", "environmental", "mains_failure", "major", "at_risk", "site", 0.71,
     "A UPS on battery means the site lost mains power; the minutes left say how long it holds.", 28),
    ("fan speed", MODEL, 1, "raise", "equipment", "fan_failure", "major", "at_risk", "device", 0.55,
     "Falling fan speed on a power supply may mean a failing fan, or only a cooler room.", 85),
    ("power budget", MODEL, 1, "raise", "equipment", "power_supply_overload", "minor", "degraded", "port", 0.45,
     "A port drawing more than its budget may be a faulty device behind it.", 12),
    ("OSPF neighbor", "human:Sipho Dlamini", 0, "raise", "communications", "adjacency_lost", "minor", "degraded",
     "adjacency", None, "Seen after the Pretoria router restarts.", 270),
    ("OSPF neighbor", MODEL, 1, "raise", "communications", "adjacency_lost", "major", "degraded", "adjacency", 0.58,
     "An OSPF neighbour dropping from Full may be a link cut or a restart.", 290),
    ("OSPF neighbor", "human:Thandi Mokoena", 0, "raise", "communications", "link_down", "major", "at_risk",
     "adjacency", None, "On the Pretoria edge this is always the Kestrel circuit going down.", 240),
    ("BGP session", MODEL, 1, "raise", "communications", "bgp_peer_lost", "major", "degraded", "adjacency", 0.93,
     "A hold timer expiry resets the session; traffic moves to the other upstream.", 60 * 24 * 3),
]


def _line(form: str, host: str, app: str, message: str, at) -> str:
    if form == "rfc5424":
        return f"<28>1 {clock.iso(at)} {host} {app} - - - {message}"
    stamp = at.strftime("%b %d %H:%M:%S").replace(" 0", "  ", 1) if at.day < 10 else at.strftime("%b %d %H:%M:%S")
    if form == "routeros":
        return f"<28>{stamp} {host} {app} {message}"
    return f"<28>{stamp} {host} {app}[{412}]: {message}"


def _lay(conn: sqlite3.Connection) -> None:
    now = clock.now()
    lines, keys = [], {}
    for device, form, host, app, messages, minutes in LINES:
        for i, message in enumerate(messages):
            at = now - timedelta(minutes=minutes - i * 5)
            lines.append(dict(device_id=device, line=_line(form, host, app, message, at), received_at=clock.iso(at)))
            keys[message] = key_of(message)[0]
    insert(conn, "syslog_lines", lines)

    def key_for(fragment: str) -> str:
        return next(k for m, k in keys.items() if fragment in m)

    insert(conn, "pattern_readings", (
        dict(shape_key=key_for(f), by=by, by_model=m, state=st, event_type=t, probable_cause=c, severity=sev, impact=imp,
             scope=sc, confidence=conf, explanation=why, at=clock.ago(minutes=mins))
        for f, by, m, st, t, c, sev, imp, sc, conf, why, mins in READINGS
    ))


# A second place with incidents on three of the last seven days (Kyalami sector 2 is the first).
# (place, type, title, days ago)
CHRONIC = [
    ("device:fourways-switch", "equipmentAlarm", "Fourways switch port flapping", (0, 3, 5)),
]


def _lay_problems(conn: sqlite3.Connection) -> None:
    now = clock.now()
    insert(conn, "cases", (
        dict(id=stable_id(f"case:chronic:{place}:{d}"), title=title, status="resolved", phase="closed", about_id=place,
             opened_by="syslog", opened_at=clock.iso(now - timedelta(days=d, hours=1)),
             resolved_at=clock.iso(now - timedelta(days=d)), incident_type=kind)
        for place, kind, title, days in CHRONIC for d in days
    ))


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "learned-lines", _lay)
    once(conn, "problems", _lay_problems)
