"""How the demo's devices hang together, what they are and what the tools report of them.

Laid as an area of its own over the inventory of `network`: the uplink of every
device, the devices each link ends on, makers and roles, UPS minutes, where sites
draw power from, and the states the tools report now. It shows a cut Kestrel
circuit while Pretoria East stays reached by the second (ending on its own router),
a degraded sector, towers fed by radio, a cabinet on battery and a customer down
at a site whose devices are all up."""
from __future__ import annotations

import sqlite3

from app import clock
from app.seeding import insert

# Devices added to the inventory: (id, name, kind, site, model, address)
NEW_DEVICES = [
    ("device:pretoria-edge-2", "pretoria-edge-2", "router", "site:pretoria-east-pop", "CCR2004-16G-2S+", "10.2.0.2"),
    ("device:pretoria-ups", "pretoria-ups", "ups", "site:pretoria-east-pop", "Online 6 kVA", None),
    ("device:cullinan-ups", "cullinan-ups", "ups", "site:cullinan-tower", "Line-interactive 2 kVA", None),
    ("device:lonehill-router", "lonehill-router", "router", "site:lonehill-cabinet", "hEX S", "10.7.0.2"),
]

MIKROTIK = "MikroTik"
# device -> (uplink device, vendor, label, battery minutes)
DEVICES = {
    "device:isando-core-1": (None, MIKROTIK, "Core router", None),
    "device:isando-core-2": (None, MIKROTIK, "Core router", None),
    "device:isando-ups": ("device:isando-core-1", "Eaton", "UPS", 240),
    "device:midrand-edge": ("device:isando-core-1", MIKROTIK, "Edge router", None),
    "device:pretoria-edge": ("device:isando-core-1", MIKROTIK, "Edge router", None),
    "device:pretoria-edge-2": ("device:isando-core-2", MIKROTIK, "Standby edge router", None),
    "device:pretoria-ups": ("device:pretoria-edge", "Eaton", "UPS", 300),
    "device:randburg-edge": ("device:isando-core-2", MIKROTIK, "Edge router", None),
    "device:midrand-ptp-kyalami": ("device:midrand-edge", MIKROTIK, "Point-to-point radio", None),
    "device:kyalami-ptp-midrand": ("device:midrand-ptp-kyalami", MIKROTIK, "Point-to-point radio", None),
    "device:kyalami-sector-1": ("device:kyalami-ptp-midrand", MIKROTIK, "Sector antenna", None),
    "device:kyalami-sector-2": ("device:kyalami-ptp-midrand", MIKROTIK, "Sector antenna", None),
    "device:kyalami-sector-3": ("device:kyalami-ptp-midrand", MIKROTIK, "Sector antenna", None),
    "device:kyalami-ptp-muldersdrift": ("device:kyalami-ptp-midrand", MIKROTIK, "Point-to-point radio", None),
    "device:muldersdrift-ptp-kyalami": ("device:kyalami-ptp-muldersdrift", MIKROTIK, "Point-to-point radio", None),
    "device:muldersdrift-sector-1": ("device:muldersdrift-ptp-kyalami", MIKROTIK, "Sector antenna", None),
    "device:muldersdrift-sector-2": ("device:muldersdrift-ptp-kyalami", MIKROTIK, "Sector antenna", None),
    "device:cullinan-sector-1": ("device:pretoria-edge", MIKROTIK, "Sector antenna", None),
    "device:cullinan-ups": ("device:cullinan-sector-1", "APC", "UPS", 45),
    "device:lonehill-switch": ("device:randburg-edge", MIKROTIK, "Access switch", None),
    "device:lonehill-router": ("device:lonehill-switch", MIKROTIK, "Cabinet router", None),
    "device:fourways-switch": ("device:randburg-edge", MIKROTIK, "Access switch", None),
    "device:fourways-ups": ("device:fourways-switch", "APC", "UPS", 95),
    "device:waterfall-switch": ("device:midrand-edge", MIKROTIK, "Access switch", None),
}

# link -> (device at a, device at b)
LINK_ENDS = {
    "link:isando-midrand": ("device:isando-core-1", "device:midrand-edge"),
    "link:kestrel-4471": ("device:isando-core-1", "device:pretoria-edge"),
    "link:kestrel-4472": ("device:isando-core-2", "device:pretoria-edge-2"),
    "link:sablewire-transit": ("device:isando-core-2", "device:randburg-edge"),
    "link:midrand-kyalami": ("device:midrand-ptp-kyalami", "device:kyalami-ptp-midrand"),
    "link:kyalami-muldersdrift": ("device:kyalami-ptp-muldersdrift", "device:muldersdrift-ptp-kyalami"),
    "link:pretoria-cullinan": ("device:pretoria-edge", "device:cullinan-sector-1"),
    "link:randburg-lonehill": ("device:randburg-edge", "device:lonehill-switch"),
    "link:randburg-fourways": ("device:randburg-edge", "device:fourways-switch"),
    "link:midrand-waterfall": ("device:midrand-edge", "device:waterfall-switch"),
}

# (thing, state, reported by, minutes ago)
REPORTED = [
    ("link:kestrel-4471", "down", "routers", 95),
    ("device:kyalami-sector-2", "degraded", "radios", 40),
    ("customer:home-fourie", "down", "routers", 30),
]


def lay(conn: sqlite3.Connection) -> None:
    insert(conn, "devices", (dict(id=i, name=n, kind=k, site_id=s, model=m, address=a) for i, n, k, s, m, a in NEW_DEVICES))
    for device, (uplink, vendor, label, minutes) in DEVICES.items():
        conn.execute(
            "UPDATE devices SET uplink_id = ?, vendor = ?, label = ?, battery_minutes = ? WHERE id = ?",
            (uplink, vendor, label, minutes, device),
        )
    for link, (a, b) in LINK_ENDS.items():
        conn.execute("UPDATE links SET a_device = ?, b_device = ? WHERE id = ?", (a, b, link))
    conn.execute("UPDATE sites SET power_source = CASE WHEN id = 'site:fourways-cabinet' THEN 'battery' ELSE 'mains' END")
    insert(conn, "reported_states", (
        dict(thing_id=t, state=s, reported_by=by, at=clock.ago(minutes=m)) for t, s, by, m in REPORTED
    ))
