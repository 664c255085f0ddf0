"""The demo's security: two tools that send findings, eight findings (inside and outside,
with and without a case, one naming no source), three cases with their trails, two
containments (one waiting for a person, one in force) and the edge router they apply at."""
from __future__ import annotations

import sqlite3

from app import clock, containment, device_readings
from app.seed import inlay
from app.seeding import insert, once, stable_id

EDGE = "isando-core-1"

SOURCES = [("soc-siem", "Managed SOC", "ocsf"), ("edr", "Endpoint protection", "ocsf")]

# (key, title, severity, open, status there, source, target, device, tool, first seen, last said) in hours ago
FINDINGS = [
    ("ssh-brute", "Brute-force logins on the core router's SSH", "critical", 1, "In progress", "185.220.101.34",
     "10.0.0.1", "device:isando-core-1", "soc-siem", 6, 0.5),
    ("beacon", "Workstation beaconing to a known command server", "critical", 1, "New", "10.20.5.17",
     "91.215.85.11", None, "edr", 3, 0.2),
    ("port-scan", "Port scan from a hosting range", "high", 1, "New", "45.155.205.99", "10.0.0.2",
     "device:isando-core-2", "soc-siem", 2, 1),
    ("laptop-malware", "Malware download blocked on a laptop", "high", 0, "Resolved", "192.168.40.23", None, None, "edr",
     50, 30),
    ("phishing", "Phishing mail reported by staff", "medium", 1, "New", None, None, None, "edr", 8, 8),
    ("old-tls", "Outdated TLS on the billing portal", "low", 1, "New", "41.76.108.5", "196.21.40.10", None, "soc-siem",
     90, 20),
    ("new-domain", "DNS queries to a newly registered domain", "informational", 1, "New", "10.1.4.22", None, None,
     "soc-siem", 4, 4),
    ("odd-country", "SSH login from an unusual country", "medium", 0, "Closed as benign", "102.134.8.19", "10.2.0.1",
     "device:pretoria-edge", "soc-siem", 70, 60),
]

# (finding, says, opened hours ago, resolved hours ago, trail: (kind, why, hours ago))
CASES = [
    ("ssh-brute", "Blocked at the edge for 24 hours; the SOC is watching for it to come back.", 5.5, None,
     [("security_case", "A critical finding from the Managed SOC.", 5.5),
      ("containment_proposed", "The address is outside: a block at the edge was planned.", 5.4)]),
    ("beacon", "A cut-off from the internet waits for a person; the laptop can still be cleaned.", 2.9, None,
     [("security_case", "A critical finding from Endpoint protection.", 2.9),
      ("containment_proposed", "One of your own hosts: a cut-off was planned.", 2.8)]),
    ("laptop-malware", "The endpoint tool removed the file; nothing else was seen.", 49, 30,
     [("security_case", "A high finding from Endpoint protection.", 49),
      ("containment_held", "The tool had already removed the file.", 48),
      ("security_case_resolved", "Resolved in Endpoint protection.", 30)]),
]

# A router the posture check finds a fixable weak spot on, beside the change engine's readings.
MENUS = {"device:midrand-edge": {"/ip/service": [
    {".id": "*1", "name": "ssh", "port": "22", "address": "10.0.0.0/16", "disabled": "no"},
    {".id": "*2", "name": "api", "port": "8728", "address": "10.0.0.0/16", "disabled": "no"},
    {".id": "*3", "name": "ftp", "port": "21", "disabled": "yes"},
]}}


def finding_id(key: str) -> str:
    return "finding-" + stable_id("finding:" + key)[:8]


def case_id(key: str) -> str:
    return "sec-" + stable_id("security-case:" + key)[:8]


def _containments(conn: sqlite3.Connection) -> None:
    edge = conn.execute("SELECT id, name, write_mode FROM devices WHERE name = ?", (EDGE,)).fetchone()
    find = {k: conn.execute("SELECT * FROM security_findings WHERE id = ?", (finding_id(k),)).fetchone()
            for k in ("ssh-brute", "beacon")}
    in_force = containment.plan(conn, find["ssh-brute"], edge, 24, False, None)
    conn.execute("UPDATE changes SET status = 'committed', planned_at = ? WHERE id = ?", (clock.ago(hours=5.4), in_force))
    conn.execute("UPDATE change_trail SET at = ? WHERE change_id = ?", (clock.ago(hours=5.4), in_force))
    for kind, hours in (("change_approved", 5.2), ("change_claimed", 5.1), ("change_armed", 5.1), ("change_step", 5.1),
                        ("change_verifying", 5.0), ("change_succeeded", 5.0)):
        actor = "human:Thandi Mokoena" if kind == "change_approved" else "inlay"
        conn.execute("INSERT INTO change_trail (change_id, kind, actor, at) VALUES (?, ?, ?, ?)",
                     (in_force, kind, actor, clock.ago(hours=hours)))
    conn.execute("INSERT INTO change_decisions (change_id, decision, by, why, at) VALUES (?, 'approve', ?, NULL, ?)",
                 (in_force, "Thandi Mokoena", clock.ago(hours=5.2)))
    waiting = containment.plan(conn, find["beacon"], edge, 8, True, None)
    conn.execute("UPDATE changes SET planned_at = ? WHERE id = ?", (clock.ago(hours=2.8), waiting))


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "sources", (dict(name=n, label=l, kind=k, attached_at=clock.ago(days=20), health="ok",
                                  last_success_at=clock.ago(minutes=12)) for n, l, k in SOURCES))
    insert(conn, "security_findings", (
        dict(id=finding_id(k), title=t, severity=sev, open=o, status=st, source_address=src, target_address=dst,
             device_id=dev, tool=tool, first_seen=clock.ago(hours=first), last_said=clock.ago(hours=last))
        for k, t, sev, o, st, src, dst, dev, tool, first, last in FINDINGS))
    titles = {f[0]: f[1] for f in FINDINGS}
    for key, says, opened, resolved, trail in CASES:
        insert(conn, "security_cases", [dict(id=case_id(key), finding_id=finding_id(key), title=titles[key], says=says,
                                             opened_at=clock.ago(hours=opened),
                                             resolved_at=clock.ago(hours=resolved) if resolved else None)])
        for kind, why, hours in trail:
            conn.execute("INSERT INTO security_case_trail (case_id, kind, why, at) VALUES (?, ?, ?, ?)",
                         (case_id(key), kind, why, clock.ago(hours=hours)))
    for device, menus in MENUS.items():
        for menu, rows in menus.items():
            device_readings.store(conn, device, menu, rows)
    conn.execute("UPDATE security_settings SET edge = ?, own_networks = '[]' WHERE id = 1", (EDGE,))
    _containments(conn)


def seed(conn: sqlite3.Connection) -> None:
    inlay.seed(conn)  # the routers' readings and the change engine's demo come first
    once(conn, "security", _lay)
