"""The backhauls, sites and supplier the simulator acts on: BH-1 and BH-2 both join the core to
Midrand, BH-3 is Vela's circuit to the Hartbeespoort tower (HAT), BH-4 the radio to
Olievenhoutbosch, and olv-cen-ptp-b the radio on to Centurion. None of their customers is in an
open case of the demo world."""
from __future__ import annotations

import sqlite3

from app.seed import network
from app.seeding import insert, once

SITES = [
    ("site:hat-tower", "Hartbeespoort tower", "tower", "site:randburg-pop", -25.7470, 27.8720),
    ("site:olievenhout-tower", "Olievenhoutbosch tower", "tower", "site:pretoria-east-pop", -25.9120, 28.0970),
    ("site:centurion-cabinet", "Centurion cabinet", "cabinet", "site:olievenhout-tower", -25.8600, 28.1890),
]
SUPPLIERS = [("supplier:vela", "Vela Networks", "backhaul", "noc@vela.example")]
DEVICES = [
    ("device:hat-sector-1", "hat-sector-1", "sector_ap", "site:hat-tower", "mANTBox 52 15s", "10.10.1.1"),
    ("device:hat-ups", "hat-ups", "ups", "site:hat-tower", "Line-interactive 2 kVA", None),
    ("device:olv-sector-1", "olv-sector-1", "sector_ap", "site:olievenhout-tower", "mANTBox 52 15s", "10.11.1.1"),
    ("device:centurion-switch", "centurion-switch", "switch", "site:centurion-cabinet", "CRS326-24G-2S+", "10.12.0.1"),
]
# (id, name, kind, a, b, supplier, circuit, Mbps)
LINKS = [
    ("link:isando-midrand-b", "Isando – Midrand second fibre", "fibre", "site:isando-dc", "site:midrand-pop", None, None, 10000),
    ("link:randburg-hat", "Vela VEL-3301 Randburg – Hartbeespoort", "supplier_circuit", "site:randburg-pop", "site:hat-tower",
     "supplier:vela", "VEL-3301", 1000),
    ("link:pretoria-olievenhout", "Pretoria East – Olievenhoutbosch radio", "radio", "site:pretoria-east-pop",
     "site:olievenhout-tower", None, None, 1000),
    ("link:olv-cen-ptp-b", "Olievenhoutbosch – Centurion PtP B", "radio", "site:olievenhout-tower", "site:centurion-cabinet",
     None, None, 500),
]
CUSTOMERS = [
    ("hat-marina", "Hartbeespoort Marina", "site:hat-tower", "device:hat-sector-1", "Business wireless 50", "silver"),
    ("home-olivier", "W. Olivier (home)", "site:hat-tower", "device:hat-sector-1", "Home wireless 20", None),
    ("olv-clinic", "Olievenhout Day Clinic", "site:olievenhout-tower", "device:olv-sector-1", "Business wireless 50", "gold"),
    ("centurion-print", "Centurion Print Works", "site:centurion-cabinet", "device:centurion-switch", "Business fibre 100", None),
]
ALIASES = [
    ("link:isando-midrand", "BH-1"), ("link:isando-midrand-b", "BH-2"), ("link:randburg-hat", "BH-3"),
    ("link:pretoria-olievenhout", "BH-4"), ("link:olv-cen-ptp-b", "olv-cen-ptp-b"), ("site:hat-tower", "HAT"),
]
BATTERIES = [("site:hat-tower", 20), ("site:fourways-cabinet", 45)]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "sites", (dict(id=i, name=n, kind=k, parent_id=p, lat=la, lon=lo) for i, n, k, p, la, lo in SITES))
    insert(conn, "suppliers", (dict(id=i, name=n, kind=k, contact=c) for i, n, k, c in SUPPLIERS))
    insert(conn, "devices", (dict(id=i, name=n, kind=k, site_id=s, model=m, address=a) for i, n, k, s, m, a in DEVICES))
    insert(conn, "links", (dict(id=i, name=n, kind=k, a_site=a, b_site=b, supplier_id=s, circuit_ref=c, capacity_mbps=mb)
                           for i, n, k, a, b, s, c, mb in LINKS))
    insert(conn, "customers", (dict(id=f"customer:{slug}", name=n, site_id=s, device_id=d, plan=p, sla_tier=t)
                               for slug, n, s, d, p, t in CUSTOMERS))
    insert(conn, "thing_names", (dict(thing_id=t, alias=a, tool="simulator") for t, a in ALIASES))
    insert(conn, "site_power", (dict(site_id=s, battery_minutes=m) for s, m in BATTERIES))


def seed(conn: sqlite3.Connection) -> None:
    network.seed(conn)
    once(conn, "simulator", _lay)
