"""What the demo knows is happening near its network: warnings from feeds and reports by people.

A flood over the Isando–Pretoria East route (its standby circuit at risk), load-shedding
that starts later over Pretoria East and Cullinan (one runs out of battery, one does
not), roadworks Thandi Mokoena reported at Fourways, unrest with four articles (one
untitled), and a fire warning that has expired and is never listed."""
from __future__ import annotations

import json
import sqlite3

from datetime import timedelta

from app import clock
from app.seed import network, work
from app.seeding import insert, once, stable_id

# key -> advisory fields; times are minutes from now (negative: in the past)
ADVISORIES = {
    "flood-pretoria-route": dict(
        kind="flood", title="Flash flood warning along the N1 between Isando and Pretoria East", severity="Severe",
        certainty="Likely", can_cause=["flooded ducts and manholes"], area={"circle": [[-25.964, 28.267], 2500]},
        buffer_m=500, source="Weather service", starts=-30, ends=None, expires=60 * 12,
    ),
    "load-shedding-east": dict(
        kind="power", title="Load-shedding stage 4 in Pretoria East and Cullinan", severity="Moderate",
        certainty="Likely", can_cause=["sites on battery", "sites going dark"],
        area={"circle": [[-25.73, 28.425], 15000]}, buffer_m=0, source="Load-shedding schedule",
        starts=120, ends=240, expires=240,
    ),
    "fourways-trenching": dict(
        kind="construction", title="Construction or roadworks: trenching next to our duct on Witkoppen Road",
        severity="Moderate", certainty="Observed", can_cause=["a cut fibre or duct"], category="Infra",
        site_id="site:fourways-cabinet", area={"circle": [[-26.0200, 28.0060], 1000]}, buffer_m=0, source="people",
        sender="human:Thandi Mokoena", starts=-50, ends=None, expires=60 * 5,
    ),
    "randburg-unrest": dict(
        kind="unrest", title="Protest march planned through Randburg centre", severity="Minor", certainty="Possible",
        can_cause=["no access to sites"], area={"circle": [[-26.0940, 27.9960], 1500]}, buffer_m=500,
        source="News", starts=60, ends=None, expires=60 * 8,
    ),
    "muldersdrift-fire": dict(
        kind="fire", title="Veld fire near Muldersdrift", severity="Severe", certainty="Observed",
        can_cause=["burnt cable", "loss of power"], area={"circle": [[-26.0390, 27.8490], 3000]}, buffer_m=0,
        source="Fire service", starts=-60 * 10, ends=None, expires=-60,
    ),
}

# (advisory key, url, title or None, outlet)
ARTICLES = [
    ("randburg-unrest", "https://news.example/randburg-march-route", "March route through Randburg published", "Joburg Daily"),
    ("randburg-unrest", "https://radio.example/traffic/randburg", "Roads to close for Saturday's march", "Metro Radio"),
    ("randburg-unrest", "https://community.example/randburg/notice", None, "Randburg Sun"),
    ("randburg-unrest", "https://wire.example/2026/march-organisers", "Organisers expect thousands", "Wire Service"),
    ("flood-pretoria-route", "https://weather.example/warnings/gauteng", "Orange level 6 warning for Gauteng", "Weather service"),
]


def _lay(conn: sqlite3.Connection) -> None:
    now = clock.now()
    at = lambda minutes: clock.iso(now + timedelta(minutes=minutes))  # noqa: E731
    insert(conn, "advisories", (
        dict(
            id=stable_id("advisory:" + key), kind=a["kind"], title=a["title"], severity=a["severity"],
            certainty=a["certainty"], can_cause=json.dumps(a["can_cause"]), area=json.dumps(a["area"]),
            buffer_m=a["buffer_m"], source=a["source"], sender=a.get("sender"), category=a.get("category"),
            site_id=a.get("site_id"), starts_at=at(a["starts"]), ends_at=at(a["ends"]) if a["ends"] is not None else None,
            expires=at(a["expires"]), received_at=at(min(a["starts"], 0) - 5),
        )
        for key, a in ADVISORIES.items()
    ))
    insert(conn, "advisory_articles", (
        dict(advisory_id=stable_id("advisory:" + key), position=n, url=url, title=title, outlet=outlet)
        for n, (key, url, title, outlet) in enumerate(ARTICLES)
    ))
    insert(conn, "activity", [dict(
        id=stable_id("activity:fourways-trenching"), case_id=stable_id("case:fourways-battery"), kind="supplier_log",
        label="Linked Thandi's report of trenching to the Fourways cabinet; asking the city who is digging",
        outcome="assisted", detail="report_linked", actor="agent:dedurar", at=clock.ago(minutes=45),
    )])


def seed(conn: sqlite3.Connection) -> None:
    # Reports name sites, and the activity a case: those are laid first.
    network.seed(conn)
    work.seed(conn)
    once(conn, "external", _lay)
