"""What is happening near the network: outside warnings, people's reports and shared fate.

Derived on read. Each stored advisory's area is matched against the sites and the
links (the segment between their sites) with `geo_exposure`; who it puts at risk
is what the shared `Graph` says `impact` cuts off with the exposed devices down and
exposed links removed, on top of today's state. A supplier's circuit with an open
case makes an advisory of its own: that supplier's other circuits ride the same
network. Expired advisories are never listed."""
from __future__ import annotations

import json
import sqlite3
from datetime import datetime, timedelta
from typing import Any

import vostrelane_native as native

from app import clock, network_graph, network_snapshot
from app.network_graph import Network
from app.seeding import stable_id

# A report by a person covers this much around the site it names.
REPORT_RADIUS_M = 1000.0
SEVERITIES = ("Minor", "Moderate", "Severe", "Extreme")
REPORT_HOURS_MAX = 720
WHAT_MAX = 1000
NAME_MAX = 200

# The label a report's text starts with tells its kind; what each kind may lead to.
KINDS = {
    "Construction or roadworks": "construction",
    "Vandalism or cable theft": "vandalism",
    "Protest or unrest": "unrest",
    "Flood or storm": "flood",
    "Fire": "fire",
    "Power outage or load-shedding": "power",
    "Earthquake or landslide": "earthquake",
    "Something else": "other",
}
CAN_CAUSE = {
    "construction": ["a cut fibre or duct"],
    "vandalism": ["stolen cable", "damaged equipment"],
    "unrest": ["no access to sites"],
    "flood": ["flooded ducts and cabinets"],
    "fire": ["burnt cable", "loss of power"],
    "power": ["sites on battery", "sites going dark"],
    "earthquake": ["damaged towers and ducts"],
    "other": [],
}


def _minutes(a: datetime, b: datetime) -> int:
    return int((b - a).total_seconds() // 60)


def _parse(text: str) -> datetime:
    return datetime.fromisoformat(text.replace("Z", "+00:00"))


class _World:
    """What every advisory of one read is matched against, read once."""

    def __init__(self, conn: sqlite3.Connection):
        self.network: Network = network_graph.current(conn)
        self.states = network_snapshot.reported(conn)
        self.today = network_snapshot.down_scenario(self.network, self.states)
        self.sites = {r["id"]: dict(r) for r in conn.execute("SELECT id, name, lat, lon FROM sites ORDER BY id")}
        self.links = {
            r["id"]: dict(r) for r in conn.execute(
                "SELECT l.id, l.name, l.a_site, l.b_site, l.supplier_id, s.name AS supplier FROM links l "
                "LEFT JOIN suppliers s ON s.id = l.supplier_id ORDER BY l.id"
            )
        }
        self.devices_at: dict[str, list[str]] = {}
        self.ups_minutes: dict[str, int] = {}
        for r in conn.execute("SELECT id, site_id, kind, battery_minutes FROM devices ORDER BY id"):
            self.devices_at.setdefault(r["site_id"], []).append(r["id"])
            if r["kind"] == "ups" and r["battery_minutes"] is not None:
                self.ups_minutes[r["site_id"]] = self.ups_minutes.get(r["site_id"], 0) + r["battery_minutes"]
        self.sla = {cid: c["sla_tier"] is not None for cid, c in self.network.customers.items()}

    def assets(self) -> list[tuple[str, list[tuple[float, float]]]]:
        out: list[tuple[str, list[tuple[float, float]]]] = [(i, [(s["lat"], s["lon"])]) for i, s in self.sites.items()]
        for i, link in self.links.items():
            a, b = self.sites[link["a_site"]], self.sites[link["b_site"]]
            out.append((i, [(a["lat"], a["lon"]), (b["lat"], b["lon"])]))
        return out

    def at_risk(self, down_sites: list[str], removed_links: list[str]) -> dict[str, Any]:
        """Customers cut off with those sites' devices down and those links removed, over today's state."""
        down = sorted({d for s in down_sites for d in self.devices_at.get(s, [])} | set(self.today["down"]))
        removed = sorted(set(removed_links) | set(self.today["removed"]))
        cut = self.network.impact(
            removed=removed, down=down, base_removed=self.today["removed"], base_down=self.today["down"]
        )["cut_off"]
        customers = [n for n in cut if self.network.kinds.get(n) == "customer"]
        standby: list[str] = []
        if customers:
            weak = {name for name, _, _ in self.network.graph.weak_points(customers, **self.today)}
            exposed = [*removed_links, *(d for s in down_sites for d in self.devices_at.get(s, []))]
            standby = [self.network.names.get(x) or self.links[x]["name"] for x in exposed if x in weak]
        return {
            "customers": len(customers),
            "sla_count": sum(1 for c in customers if self.sla.get(c)),
            "redundancy_at_risk": standby,
        }


def _battery(world: _World, sites: list[str], starts: datetime, ends: datetime | None) -> list[dict[str, Any]]:
    off = _minutes(starts, ends) if ends else None
    entries = []
    for site in sites:
        if site not in world.ups_minutes:
            continue
        minutes = world.ups_minutes[site]
        expected = off is not None and off > minutes
        entries.append({
            "site": world.sites[site]["name"],
            "battery_min": minutes,
            "power_off_min": off,
            "dark_at": clock.iso(starts + timedelta(minutes=minutes)) if expected else None,
            "dark_for_min": (off - minutes) if expected and off is not None else 0,
            "outage_expected": expected,
        })
    return entries


def _stored(conn: sqlite3.Connection, world: _World, now: datetime) -> list[dict[str, Any]]:
    rows = conn.execute(
        "SELECT * FROM advisories WHERE expires > ? ORDER BY starts_at, id", (clock.iso(now),)
    ).fetchall()
    if not rows:
        return []
    areas = []
    for r in rows:
        shape = json.loads(r["area"])
        if "circle" in shape:
            (lat, lon), radius = shape["circle"]
            shape = {"circle": ((lat, lon), radius)}
        else:
            shape = {"polygon": [tuple(p) for p in shape["polygon"]]}
        areas.append((r["id"], shape, r["buffer_m"]))
    exposed: dict[str, list[str]] = {}
    for area, asset, _ in native.geo_exposure(areas, world.assets()):
        exposed.setdefault(area, []).append(asset)
    articles: dict[str, list[dict]] = {}
    for a in conn.execute("SELECT advisory_id, url, title, outlet FROM advisory_articles ORDER BY advisory_id, position"):
        articles.setdefault(a["advisory_id"], []).append({"url": a["url"], "title": a["title"], "outlet": a["outlet"]})

    out = []
    for r in rows:
        hit = exposed.get(r["id"], [])
        sites = [x for x in hit if x in world.sites]
        links = [x for x in hit if x in world.links]
        starts, ends = _parse(r["starts_at"]), _parse(r["ends_at"]) if r["ends_at"] else None
        battery = _battery(world, sites, starts, ends) if r["kind"] == "power" else []
        if r["kind"] == "power":
            # Power takes out only the sites that go dark (no UPS, or one that runs out); cables stay.
            lasting = {b["site"] for b in battery if not b["outage_expected"]}
            risk = world.at_risk([x for x in sites if world.sites[x]["name"] not in lasting], [])
        else:
            risk = world.at_risk(sites, links)
        out.append({
            "key": r["id"],
            "type": "report" if r["source"] == "people" else "warning",
            "kind": r["kind"],
            "title": r["title"],
            "supplier": None,
            "failed": None,
            "sites": [world.sites[x]["name"] for x in sites],
            "links": [world.links[x]["name"] for x in links],
            "can_cause": json.loads(r["can_cause"]),
            "battery": battery,
            "articles": articles.get(r["id"], []),
            "starts_in_min": _minutes(now, starts) if starts > now else None,
            "severity": r["severity"],
            "certainty": r["certainty"],
            "at_risk": risk,
            "source": r["source"],
            "sender": r["sender"],
            "expires": r["expires"],
        })
    return out


def _shared_fate(conn: sqlite3.Connection, world: _World, now: datetime) -> list[dict[str, Any]]:
    out = []
    for c in conn.execute(
        f"SELECT id, about_id, title FROM cases WHERE {network_snapshot.OPEN_INCIDENT} ORDER BY opened_at, id"
    ):
        failed = world.links.get(c["about_id"] or "")
        if failed is None or failed["supplier_id"] is None:
            continue
        others = [i for i, link in world.links.items() if link["supplier_id"] == failed["supplier_id"] and i != failed["id"]]
        if not others:
            continue
        out.append({
            "key": f"shared_fate:{c['id']}",
            "type": "shared_fate",
            "kind": "other",
            "title": f"{failed['supplier']}'s other circuits share the fault on {failed['name']}",
            "supplier": failed["supplier"],
            "failed": failed["name"],
            "case_id": c["id"],
            "sites": [],
            "links": [world.links[i]["name"] for i in others],
            "can_cause": [],
            "battery": [],
            "articles": [],
            "starts_in_min": None,
            "severity": "Moderate",
            "certainty": "Possible",
            "at_risk": world.at_risk([], others),
            "source": "shared fate",
            "sender": None,
            "expires": None,
        })
    return out


def listed(conn: sqlite3.Connection) -> list[dict[str, Any]]:
    now = clock.now()
    world = _World(conn)
    return _shared_fate(conn, world, now) + _stored(conn, world, now)


class Refused(ValueError):
    """A report that cannot be kept; the message says why, for the person."""


def report(conn: sqlite3.Connection, body: dict[str, Any], person: str) -> dict[str, Any]:
    """Keeps a person's report of what is happening near a site, after cleaning it."""
    cleaned, _ = native.ingress_clean(body)
    what = " ".join(str(cleaned.get("what") or "").split())
    label = what.split(":", 1)[0].strip() if ":" in what else ""
    said = what.split(":", 1)[1].strip() if label in KINDS else what
    if len(said) < 3:
        raise Refused("Say what is happening, in at least 3 characters.")
    if len(what) > WHAT_MAX:
        raise Refused(f"Keep the description under {WHAT_MAX} characters.")
    severity = cleaned.get("severity")
    if severity not in SEVERITIES:
        raise Refused("The severity must be Minor, Moderate, Severe or Extreme.")
    hours = cleaned.get("hours", 6)
    if isinstance(hours, bool) or not isinstance(hours, (int, float)) or not hours > 0 or hours > REPORT_HOURS_MAX:
        raise Refused(f"The hours must be a number above 0 and at most {REPORT_HOURS_MAX}.")
    site = conn.execute("SELECT id, lat, lon FROM sites WHERE id = ?", (str(cleaned.get("site_id") or ""),)).fetchone()
    if site is None:
        raise Refused("Choose one of the network's sites.")
    kind = KINDS.get(label, "other")
    now = clock.now()
    key = stable_id(f"report:{person}:{clock.iso(now)}:{what}")
    conn.execute(
        "INSERT OR IGNORE INTO advisories (id, kind, title, severity, certainty, can_cause, area, buffer_m, source, sender, "
        "category, site_id, starts_at, ends_at, expires, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 'people', ?, ?, ?, ?, NULL, ?, ?)",
        (
            key, kind, what, severity, str(cleaned.get("certainty") or "Observed")[:40], json.dumps(CAN_CAUSE[kind]),
            json.dumps({"circle": [[site["lat"], site["lon"]], REPORT_RADIUS_M]}), f"human:{person}",
            str(cleaned.get("category") or "Other")[:40], site["id"], clock.iso(now),
            clock.iso(now + timedelta(hours=float(hours))), clock.iso(now),
        ),
    )
    return next(a for a in listed(conn) if a["key"] == key)
