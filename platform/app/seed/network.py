"""The demo ISP's network: sites, devices, suppliers, links, customers, connected tools."""
from __future__ import annotations

import sqlite3

from app import clock
from app.seeding import insert, once
from app.seed.network_scene import lay as _lay_scene

# (id, name, kind, parent, lat, lon)
SITES = [
    ("site:isando-dc", "Isando core data centre", "data_centre", None, -26.1420, 28.2040),
    ("site:midrand-pop", "Midrand PoP", "pop", "site:isando-dc", -25.9990, 28.1260),
    ("site:pretoria-east-pop", "Pretoria East PoP", "pop", "site:isando-dc", -25.7860, 28.3300),
    ("site:randburg-pop", "Randburg PoP", "pop", "site:isando-dc", -26.0940, 27.9960),
    ("site:kyalami-tower", "Kyalami tower", "tower", "site:midrand-pop", -25.9960, 28.0700),
    ("site:muldersdrift-tower", "Muldersdrift tower", "tower", "site:kyalami-tower", -26.0390, 27.8490),
    ("site:cullinan-tower", "Cullinan tower", "tower", "site:pretoria-east-pop", -25.6730, 28.5200),
    ("site:lonehill-cabinet", "Lonehill cabinet", "cabinet", "site:randburg-pop", -26.0110, 28.0260),
    ("site:fourways-cabinet", "Fourways cabinet", "cabinet", "site:randburg-pop", -26.0200, 28.0060),
    ("site:waterfall-cabinet", "Waterfall cabinet", "cabinet", "site:midrand-pop", -26.0180, 28.1080),
]

# (id, name, kind, contact)
SUPPLIERS = [
    ("supplier:kestrel", "Kestrel Fibre", "fibre", "noc@kestrel.example"),
    ("supplier:sablewire", "Sablewire Transit", "transit", "support@sablewire.example"),
    ("supplier:gridline", "Gridline Power", "power", "faults@gridline.example"),
    ("supplier:highmast", "Highmast Towers", "tower_lease", "ops@highmast.example"),
]

# (id, name, kind, site, model, address)
DEVICES = [
    ("device:isando-core-1", "isando-core-1", "core_router", "site:isando-dc", "CCR2216-1G-12XS-2XQ", "10.0.0.1"),
    ("device:isando-core-2", "isando-core-2", "core_router", "site:isando-dc", "CCR2216-1G-12XS-2XQ", "10.0.0.2"),
    ("device:isando-ups", "isando-ups", "ups", "site:isando-dc", "Online 20 kVA", None),
    ("device:midrand-edge", "midrand-edge", "router", "site:midrand-pop", "CCR2004-16G-2S+", "10.1.0.1"),
    ("device:pretoria-edge", "pretoria-edge", "router", "site:pretoria-east-pop", "CCR2004-16G-2S+", "10.2.0.1"),
    ("device:randburg-edge", "randburg-edge", "router", "site:randburg-pop", "CCR2004-16G-2S+", "10.3.0.1"),
    ("device:kyalami-sector-1", "kyalami-sector-1", "sector_ap", "site:kyalami-tower", "mANTBox 52 15s", "10.4.1.1"),
    ("device:kyalami-sector-2", "kyalami-sector-2", "sector_ap", "site:kyalami-tower", "mANTBox 52 15s", "10.4.1.2"),
    ("device:kyalami-sector-3", "kyalami-sector-3", "sector_ap", "site:kyalami-tower", "mANTBox 52 15s", "10.4.1.3"),
    ("device:muldersdrift-sector-1", "muldersdrift-sector-1", "sector_ap", "site:muldersdrift-tower", "mANTBox 52 15s", "10.5.1.1"),
    ("device:muldersdrift-sector-2", "muldersdrift-sector-2", "sector_ap", "site:muldersdrift-tower", "mANTBox 52 15s", "10.5.1.2"),
    ("device:cullinan-sector-1", "cullinan-sector-1", "sector_ap", "site:cullinan-tower", "mANTBox 52 15s", "10.6.1.1"),
    ("device:midrand-ptp-kyalami", "midrand-ptp-kyalami", "ptp_radio", "site:midrand-pop", "Wireless Wire nRAY", "10.1.9.1"),
    ("device:kyalami-ptp-midrand", "kyalami-ptp-midrand", "ptp_radio", "site:kyalami-tower", "Wireless Wire nRAY", "10.1.9.2"),
    ("device:kyalami-ptp-muldersdrift", "kyalami-ptp-muldersdrift", "ptp_radio", "site:kyalami-tower", "Wireless Wire nRAY", "10.4.9.1"),
    ("device:muldersdrift-ptp-kyalami", "muldersdrift-ptp-kyalami", "ptp_radio", "site:muldersdrift-tower", "Wireless Wire nRAY", "10.4.9.2"),
    ("device:lonehill-switch", "lonehill-switch", "switch", "site:lonehill-cabinet", "CRS326-24G-2S+", "10.7.0.1"),
    ("device:fourways-switch", "fourways-switch", "switch", "site:fourways-cabinet", "CRS326-24G-2S+", "10.8.0.1"),
    ("device:fourways-ups", "fourways-ups", "ups", "site:fourways-cabinet", "Line-interactive 3 kVA", None),
    ("device:waterfall-switch", "waterfall-switch", "switch", "site:waterfall-cabinet", "CRS326-24G-2S+", "10.9.0.1"),
]

# (id, name, kind, a, b, supplier, circuit, Mbps); two Kestrel circuits join Isando and Pretoria East.
LINKS = [
    ("link:isando-midrand", "Isando – Midrand dark fibre", "fibre", "site:isando-dc", "site:midrand-pop", None, None, 10000),
    ("link:kestrel-4471", "Kestrel KST-4471 Isando – Pretoria East", "supplier_circuit", "site:isando-dc", "site:pretoria-east-pop", "supplier:kestrel", "KST-4471", 10000),
    ("link:kestrel-4472", "Kestrel KST-4472 Isando – Pretoria East", "supplier_circuit", "site:isando-dc", "site:pretoria-east-pop", "supplier:kestrel", "KST-4472", 1000),
    ("link:sablewire-transit", "Sablewire transit at Isando", "supplier_circuit", "site:isando-dc", "site:randburg-pop", "supplier:sablewire", "SW-88-1902", 10000),
    ("link:midrand-kyalami", "Midrand – Kyalami radio", "radio", "site:midrand-pop", "site:kyalami-tower", None, None, 1000),
    ("link:kyalami-muldersdrift", "Kyalami – Muldersdrift radio", "radio", "site:kyalami-tower", "site:muldersdrift-tower", None, None, 1000),
    ("link:pretoria-cullinan", "Pretoria East – Cullinan fibre", "fibre", "site:pretoria-east-pop", "site:cullinan-tower", "supplier:kestrel", "KST-5120", 1000),
    ("link:randburg-lonehill", "Randburg – Lonehill fibre", "fibre", "site:randburg-pop", "site:lonehill-cabinet", None, None, 10000),
    ("link:randburg-fourways", "Randburg – Fourways fibre", "fibre", "site:randburg-pop", "site:fourways-cabinet", None, None, 10000),
    ("link:midrand-waterfall", "Midrand – Waterfall fibre", "fibre", "site:midrand-pop", "site:waterfall-cabinet", None, None, 10000),
]

# (slug, name, site, device, plan, sla tier)
CUSTOMERS = [
    ("lonehill-dental", "Lonehill Dental Studio", "site:lonehill-cabinet", "device:lonehill-switch", "Business fibre 200", "silver"),
    ("fourways-logistics", "Fourways Logistics", "site:fourways-cabinet", "device:fourways-switch", "Business fibre 500", "gold"),
    ("waterfall-clinic", "Waterfall Family Clinic", "site:waterfall-cabinet", "device:waterfall-switch", "Business fibre 200", "gold"),
    ("kyalami-equestrian", "Kyalami Equestrian Centre", "site:kyalami-tower", "device:kyalami-sector-2", "Business wireless 50", "silver"),
    ("midrand-motors", "Midrand Motors", "site:waterfall-cabinet", "device:waterfall-switch", "Business fibre 100", None),
    ("pretoria-east-school", "Pretoria East Primary", "site:pretoria-east-pop", "device:pretoria-edge", "Education fibre 1000", "gold"),
    ("cullinan-guesthouse", "Cullinan Diamond Guesthouse", "site:cullinan-tower", "device:cullinan-sector-1", "Business wireless 50", None),
    ("randburg-accountants", "Randburg Accountants Inc", "site:randburg-pop", "device:randburg-edge", "Business fibre 200", "silver"),
    ("muldersdrift-farm", "Muldersdrift Berry Farm", "site:muldersdrift-tower", "device:muldersdrift-sector-1", "Business wireless 20", None),
    ("fourways-gym", "Fourways Fitness", "site:fourways-cabinet", "device:fourways-switch", "Business fibre 100", None),
    ("home-nkosi", "N. Nkosi (home)", "site:kyalami-tower", "device:kyalami-sector-2", "Home wireless 20", None),
    ("home-van-wyk", "J. van Wyk (home)", "site:kyalami-tower", "device:kyalami-sector-2", "Home wireless 20", None),
    ("home-pillay", "R. Pillay (home)", "site:kyalami-tower", "device:kyalami-sector-2", "Home wireless 50", None),
    ("home-dlamini", "T. Dlamini (home)", "site:kyalami-tower", "device:kyalami-sector-2", "Home wireless 20", None),
    ("home-botha", "A. Botha (home)", "site:kyalami-tower", "device:kyalami-sector-1", "Home wireless 20", None),
    ("home-mokoena", "L. Mokoena (home)", "site:kyalami-tower", "device:kyalami-sector-3", "Home wireless 50", None),
    ("home-naidoo", "S. Naidoo (home)", "site:muldersdrift-tower", "device:muldersdrift-sector-1", "Home wireless 20", None),
    ("home-smith", "K. Smith (home)", "site:muldersdrift-tower", "device:muldersdrift-sector-2", "Home wireless 20", None),
    ("home-khumalo", "M. Khumalo (home)", "site:muldersdrift-tower", "device:muldersdrift-sector-2", "Home wireless 50", None),
    ("home-venter", "P. Venter (home)", "site:cullinan-tower", "device:cullinan-sector-1", "Home wireless 20", None),
    ("home-molefe", "B. Molefe (home)", "site:cullinan-tower", "device:cullinan-sector-1", "Home wireless 20", None),
    ("home-fourie", "D. Fourie (home)", "site:lonehill-cabinet", "device:lonehill-switch", "Home fibre 100", None),
    ("home-zulu", "Z. Zulu (home)", "site:lonehill-cabinet", "device:lonehill-switch", "Home fibre 50", None),
    ("home-govender", "V. Govender (home)", "site:fourways-cabinet", "device:fourways-switch", "Home fibre 100", None),
    ("home-jacobs", "E. Jacobs (home)", "site:fourways-cabinet", "device:fourways-switch", "Home fibre 50", None),
    ("home-mahlangu", "F. Mahlangu (home)", "site:fourways-cabinet", "device:fourways-switch", "Home fibre 100", None),
    ("home-steyn", "H. Steyn (home)", "site:waterfall-cabinet", "device:waterfall-switch", "Home fibre 100", None),
    ("home-ndlovu", "C. Ndlovu (home)", "site:waterfall-cabinet", "device:waterfall-switch", "Home fibre 50", None),
    ("home-cele", "G. Cele (home)", "site:waterfall-cabinet", "device:waterfall-switch", "Home fibre 50", None),
    ("lonehill-bakery", "Lonehill Corner Bakery", "site:lonehill-cabinet", "device:lonehill-switch", "Business fibre 50", None),
    ("midrand-data", "Midrand Data Recovery", "site:midrand-pop", "device:midrand-edge", "Business fibre 1000", "gold"),
    ("kyalami-vet", "Kyalami Veterinary Hospital", "site:kyalami-tower", "device:kyalami-sector-1", "Business wireless 50", "silver"),
    ("cullinan-mine-office", "Cullinan Mine Office", "site:cullinan-tower", "device:cullinan-sector-1", "Business wireless 100", "gold"),
    ("randburg-church", "Randburg Community Church", "site:randburg-pop", "device:randburg-edge", "Business fibre 100", None),
    ("muldersdrift-lodge", "Muldersdrift Country Lodge", "site:muldersdrift-tower", "device:muldersdrift-sector-2", "Business wireless 50", None),
]

# (thing, alias, tool): other names the tools give.
NAMES = [
    ("link:kestrel-4471", "KST-4471", "tickets"),
    ("link:kestrel-4472", "KST-4472", "tickets"),
    ("link:sablewire-transit", "SW-88-1902", "tickets"),
    ("customer:fourways-logistics", "FWL-0042", "billing"),
    ("customer:lonehill-dental", "LDS-0107", "billing"),
    ("customer:waterfall-clinic", "WFC-0019", "billing"),
    ("device:kyalami-sector-2", "KYL-S2", "radios"),
    ("site:isando-dc", "JHB1", "routers"),
]

# (name, label, kind, events in the last hour)
SOURCES = [
    ("routers", "RouterOS fleet", "routeros", 42),
    ("radios", "Radio monitor", "radio", 18),
    ("syslog", "Syslog collector", "syslog", 120),
    ("tickets", "Ticket desk", "tickets", 3),
    ("billing", "Billing", "billing", 0),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "sites", (dict(id=i, name=n, kind=k, parent_id=p, lat=la, lon=lo) for i, n, k, p, la, lo in SITES))
    insert(conn, "suppliers", (dict(id=i, name=n, kind=k, contact=c) for i, n, k, c in SUPPLIERS))
    insert(conn, "devices", (dict(id=i, name=n, kind=k, site_id=s, model=m, address=a) for i, n, k, s, m, a in DEVICES))
    insert(
        conn,
        "links",
        (
            dict(id=i, name=n, kind=k, a_site=a, b_site=b, supplier_id=s, circuit_ref=c, capacity_mbps=mb)
            for i, n, k, a, b, s, c, mb in LINKS
        ),
    )
    insert(
        conn,
        "customers",
        (
            dict(id=f"customer:{slug}", name=n, site_id=s, device_id=d, plan=p, sla_tier=t)
            for slug, n, s, d, p, t in CUSTOMERS
        ),
    )
    insert(conn, "thing_names", (dict(thing_id=t, alias=a, tool=tool) for t, a, tool in NAMES))
    attached = clock.ago(days=40)
    insert(conn, "sources", (dict(name=n, label=l, kind=k, attached_at=attached) for n, l, k, _ in SOURCES))
    for name, _, _, per_hour in SOURCES:
        # Spread over the last hour, plus one older event so a quiet tool still has a last sighting.
        times = [clock.ago(seconds=30 + i * 3500 // max(per_hour, 1)) for i in range(per_hour)]
        times.append(clock.ago(hours=5))
        conn.executemany("INSERT INTO source_events (source, at) VALUES (?, ?)", [(name, t) for t in times])


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "network", _lay)
    once(conn, "network_scene", _lay_scene)
