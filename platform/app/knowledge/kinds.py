"""The kinds of thing, their columns, and the rows derived on read from the world's tables."""
from __future__ import annotations

import sqlite3
from dataclasses import dataclass, field

OPEN = "k.status != 'resolved'"


@dataclass(frozen=True)
class Column:
    path: str
    label: str
    type: str = "text"  # text, number, money, time, status, link
    priority: int = 0
    tools: tuple[str, ...] = ()  # the tools that say it; none when the platform works it out
    says: str = ""  # for a link column: the relation in words


@dataclass(frozen=True)
class Kind:
    kind: str
    label: str
    columns: tuple[Column, ...]
    # One row per thing: id, name and one member per column path (link columns add "{path}__id").
    sql: str | None
    status: str | None = "status"
    tones: dict[str, str] = field(default_factory=dict)

    def column(self, path: str) -> Column | None:
        return next((c for c in self.columns if c.path == path), None)


KINDS: dict[str, Kind] = {k.kind: k for k in [
    Kind(
        "customer", "Customer",
        (
            Column("status", "Status", "status"),
            Column("plan", "Plan", tools=("billing",)),
            Column("sla_tier", "Service level", tools=("billing",)),
            Column("site", "Site", "link", tools=("routers",), says="is served at"),
            Column("monthly_fee", "Monthly fee", "money", tools=("billing",)),
            Column("past_due", "Past due", "money", tools=("billing",)),
            Column("device", "Device", "link", 1, ("routers",), says="connects through"),
            Column("open_cases", "Open cases", "number", 1),
            Column("last_case_at", "Last case", "time", 1),
        ),
        f"""SELECT c.id, c.name,
                   CASE WHEN COALESCE(touched.open_cases, 0) > 0 THEN 'affected' ELSE 'served' END AS status,
                   c.plan, c.sla_tier, s.name AS site, c.site_id AS site__id, d.name AS device, c.device_id AS device__id,
                   b.monthly_fee, b.past_due, COALESCE(touched.open_cases, 0) AS open_cases, touched.last_case_at
            FROM customers c JOIN sites s ON s.id = c.site_id LEFT JOIN devices d ON d.id = c.device_id
            LEFT JOIN customer_billing b ON b.customer_id = c.id
            LEFT JOIN (SELECT cc.customer_id, COUNT(CASE WHEN {OPEN} THEN 1 END) AS open_cases,
                              MAX(k.opened_at) AS last_case_at
                       FROM case_customers cc JOIN cases k ON k.id = cc.case_id GROUP BY cc.customer_id) touched
                   ON touched.customer_id = c.id""",
        tones={"affected": "major", "served": "ok"},
    ),
    Kind(
        "device", "Device",
        (
            Column("status", "Status", "status"),
            Column("kind", "Kind", tools=("routers",)),
            Column("model", "Model", tools=("routers",)),
            Column("address", "Address", tools=("routers",)),
            Column("site", "Site", "link", tools=("routers",), says="stands at"),
            Column("customers", "Customers", "number", 1),
        ),
        f"""SELECT d.id, d.name,
                   CASE WHEN EXISTS (SELECT 1 FROM cases k WHERE k.about_id = d.id AND {OPEN})
                        THEN 'degraded' ELSE 'up' END AS status,
                   d.kind, d.model, d.address, s.name AS site, d.site_id AS site__id,
                   (SELECT COUNT(*) FROM customers c WHERE c.device_id = d.id) AS customers
            FROM devices d JOIN sites s ON s.id = d.site_id""",
        tones={"degraded": "major", "up": "ok"},
    ),
    Kind(
        "site", "Site",
        (
            Column("status", "Status", "status"),
            Column("kind", "Kind", tools=("routers",)),
            Column("parent", "Fed from", "link", tools=("routers",), says="is fed from"),
            Column("devices", "Devices", "number"),
            Column("lat", "Latitude", "number", 1, ("routers",)),
            Column("lon", "Longitude", "number", 1, ("routers",)),
        ),
        f"""SELECT s.id, s.name,
                   CASE WHEN EXISTS (SELECT 1 FROM cases k LEFT JOIN devices d ON d.id = k.about_id
                                     WHERE (k.about_id = s.id OR d.site_id = s.id) AND {OPEN})
                        THEN 'affected' ELSE 'normal' END AS status,
                   s.kind, p.name AS parent, s.parent_id AS parent__id,
                   (SELECT COUNT(*) FROM devices d WHERE d.site_id = s.id) AS devices, s.lat, s.lon
            FROM sites s LEFT JOIN sites p ON p.id = s.parent_id""",
        tones={"affected": "major", "normal": "ok"},
    ),
    Kind(
        "link", "Link",
        (
            Column("status", "Status", "status"),
            Column("kind", "Kind", tools=("routers",)),
            Column("a_site", "From", "link", tools=("routers",), says="starts at"),
            Column("b_site", "To", "link", tools=("routers",), says="ends at"),
            Column("supplier", "Supplier", "link", tools=("tickets",), says="is carried by"),
            Column("circuit_ref", "Circuit", tools=("tickets",)),
            Column("capacity_mbps", "Capacity (Mbps)", "number", tools=("routers",)),
        ),
        f"""SELECT l.id, l.name,
                   CASE WHEN EXISTS (SELECT 1 FROM cases k WHERE k.about_id = l.id AND {OPEN})
                        THEN 'impaired' ELSE 'up' END AS status,
                   l.kind, a.name AS a_site, l.a_site AS a_site__id, b.name AS b_site, l.b_site AS b_site__id,
                   p.name AS supplier, l.supplier_id AS supplier__id, l.circuit_ref, l.capacity_mbps
            FROM links l JOIN sites a ON a.id = l.a_site JOIN sites b ON b.id = l.b_site
            LEFT JOIN suppliers p ON p.id = l.supplier_id""",
        tones={"impaired": "major", "up": "ok"},
    ),
    Kind(
        "supplier", "Supplier",
        (
            Column("status", "Status", "status"),
            Column("kind", "Kind", tools=("tickets",)),
            Column("contact", "Contact", tools=("tickets",)),
            Column("circuits", "Circuits", "number"),
        ),
        f"""SELECT p.id, p.name,
                   CASE WHEN EXISTS (SELECT 1 FROM case_suppliers cs JOIN cases k ON k.id = cs.case_id
                                     WHERE cs.supplier_id = p.id AND cs.released_at IS NULL AND {OPEN})
                        THEN 'engaged' ELSE 'idle' END AS status,
                   p.kind, p.contact, (SELECT COUNT(*) FROM links l WHERE l.supplier_id = p.id) AS circuits
            FROM suppliers p""",
        tones={"engaged": "minor", "idle": "neutral"},
    ),
    Kind(
        "cloud_resource", "Cloud resource",
        (
            Column("status", "Status", "status"),
            Column("type", "Type", tools=("cloud",)),
            Column("account", "Account", tools=("cloud",)),
            Column("setup", "Setup"),
            Column("region", "Region", priority=1, tools=("cloud",)),
            Column("seen_at", "Last seen", "time", 1),
        ),
        """SELECT r.id, r.name, CASE WHEN r.setup IS NULL THEN 'unmanaged' ELSE 'managed' END AS status,
                  r.type, r.account, r.setup, r.region, r.seen_at
           FROM cloud_resources r""",
        tones={"managed": "ok", "unmanaged": "minor"},
    ),
    Kind(
        "finding", "Security finding",
        (
            Column("status", "Status", "status"),
            Column("severity", "Severity", tools=("security",)),
            Column("source_address", "From", tools=("security",)),
            Column("device", "About", "link", says="is about"),
            Column("tool", "Reported by"),
            Column("first_seen", "First seen", "time", 1),
        ),
        """SELECT f.id, f.title AS name, CASE WHEN f.open = 1 THEN 'open' ELSE 'closed' END AS status, f.severity,
                  f.source_address, d.name AS device, f.device_id AS device__id, f.tool, f.first_seen
           FROM security_findings f LEFT JOIN devices d ON d.id = f.device_id""",
        tones={"open": "major", "closed": "neutral"},
    ),
    # Declared by the catalogue, but no tool has sent one yet.
    Kind(
        "ticket", "Ticket",
        (
            Column("status", "Status", "status"),
            Column("supplier", "Supplier", "link", says="is raised with"),
            Column("opened_at", "Opened", "time"),
        ),
        None,
        tones={"open": "major", "closed": "neutral"},
    ),
]}

# Most things one list reads; more is said as `truncated`.
READ_CAP = 20_000


def plural(conn: sqlite3.Connection, kind: str) -> tuple[str, str]:
    row = conn.execute("SELECT plural, says FROM catalog_kinds WHERE kind = ?", (kind,)).fetchone()
    return (row["plural"], row["says"]) if row else (KINDS[kind].label + "s", "")


def claims(conn: sqlite3.Connection, thing: str | None = None) -> dict[tuple[str, str], list[sqlite3.Row]]:
    """The values tools claim, by (thing, attribute)."""
    where, params = ("WHERE thing_id = ?", (thing,)) if thing else ("", ())
    found: dict[tuple[str, str], list[sqlite3.Row]] = {}
    for r in conn.execute(f"SELECT * FROM thing_claims {where} ORDER BY at DESC", params):
        found.setdefault((r["thing_id"], r["attribute"]), []).append(r)
    return found


def shown(value: object) -> str:
    """A cell's value as the tools would write it, for comparing claims."""
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return "" if value is None else str(value)


def contested(record: object, said: list[sqlite3.Row] | None) -> list[str]:
    """The other values claimed for an attribute, when any differ from the record."""
    return sorted({c["value"] for c in said or () if c["value"] != shown(record)})


@dataclass(slots=True)
class Row:
    id: str
    name: str
    values: dict[str, object]
    links: dict[str, str | None]
    disputed: bool
    contested: set[str]


def rows(conn: sqlite3.Connection, kind: Kind, thing: str | None = None) -> tuple[list[Row], bool]:
    """Every thing of a kind (or one of them), and whether more exist than one list reads."""
    if kind.sql is None:
        return [], False
    paths = [c.path for c in kind.columns]
    linked = [c.path for c in kind.columns if c.type == "link"]
    # Column names are the kinds' own constants, never a request's.
    members = ", ".join(["id", "name", *paths, *(p + "__id" for p in linked)])
    where, params = ("WHERE id = ?", (thing,)) if thing else ("", ())
    cursor = conn.cursor()
    cursor.row_factory = None  # plain tuples: a list of thousands is read faster
    found = cursor.execute(f"SELECT {members} FROM ({kind.sql}) {where} LIMIT ?", (*params, READ_CAP + 1)).fetchall()
    said = claims(conn, thing)
    claimed = {t for t, _ in said}
    width = len(paths)
    out = []
    for r in found[:READ_CAP]:
        values = dict(zip(paths, r[2:2 + width]))
        links = dict(zip(linked, r[2 + width:]))
        disputed = {p for p in paths if contested(values[p], said.get((r[0], p)))} if r[0] in claimed else set()
        out.append(Row(r[0], r[1], values, links, bool(disputed), disputed))
    return out, len(found) > READ_CAP
