"""The demo ISP's work: the watches that open cases, open and resolved cases, what the agents did."""
from __future__ import annotations

import sqlite3

from app import clock
from app.seeding import insert, once, stable_id

PASSES = [
    ("link_watch", "Link and circuit watch"),
    ("radio_quality", "Radio quality watch"),
    ("power_watch", "Power watch"),
    ("customer_voice", "Customer complaints"),
    ("work", "Work items"),
]

KYALAMI_S2_CUSTOMERS = ["kyalami-equestrian", "home-nkosi", "home-van-wyk", "home-pillay", "home-dlamini"]

# Each case: key (for its stable id), fields, minutes since it opened, minutes since it was resolved,
# customers it touches, suppliers engaged (supplier, still engaged).
CASES = [
    dict(
        key="kestrel-4471-down", title="Kestrel circuit KST-4471 down between Isando and Pretoria East",
        status="investigating", phase="supplier_engaged", about_id="link:kestrel-4471", opened_by="link_watch",
        opened=95, ticket="KST-INC-88213", incident_type="communicationsAlarm", cause_name="fibre_cut",
        cause_statement="Kestrel reports a fibre cut on its Isando–Pretoria route; traffic runs on KST-4472.",
        customers=["pretoria-east-school"], suppliers=[("supplier:kestrel", True)],
    ),
    dict(
        key="kyalami-s2-degraded", title="Kyalami sector 2 signal degraded", status="open", phase="diagnosing",
        about_id="device:kyalami-sector-2", opened_by="radio_quality", opened=40, incident_type="qualityOfServiceAlarm",
        customers=KYALAMI_S2_CUSTOMERS, suppliers=[],
    ),
    dict(
        key="fourways-battery", title="Fourways cabinet on battery after a mains failure", status="open",
        phase="supplier_engaged", about_id="site:fourways-cabinet", opened_by="power_watch", opened=25,
        ticket="GL-55310", incident_type="environmentalAlarm", cause_name="mains_failure",
        cause_statement="Gridline lists a substation trip in Fourways; the cabinet UPS carries the load.",
        customers=["fourways-logistics", "fourways-gym", "home-govender", "home-jacobs"],
        suppliers=[("supplier:gridline", True)],
    ),
    dict(
        key="sablewire-loss", title="Packet loss towards Sablewire transit", status="open", phase="restored_watching",
        about_id="link:sablewire-transit", opened_by="link_watch", opened=180, ticket="SW-T-20417",
        incident_type="qualityOfServiceAlarm", customers=[], suppliers=[("supplier:sablewire", False)],
    ),
    dict(
        key="lonehill-dental-slow", title="Lonehill Dental reports a slow connection", status="open", phase="triage",
        about_id="customer:lonehill-dental", opened_by="customer_voice", opened=12, customers=["lonehill-dental"],
        suppliers=[],
    ),
    # Resolved: three earlier Kyalami sector 2 incidents make it a chronic problem.
    dict(
        key="kyalami-s2-past-1", title="Kyalami sector 2 customers offline", status="resolved", phase="closed",
        about_id="device:kyalami-sector-2", opened_by="radio_quality", opened=60 * 24 * 21, resolved=60 * 24 * 21 - 90,
        incident_type="qualityOfServiceAlarm", cause_name="interference",
        cause_statement="A neighbouring 5 GHz link moved onto the sector's channel.", customers=KYALAMI_S2_CUSTOMERS,
        suppliers=[],
    ),
    dict(
        key="kyalami-s2-past-2", title="Kyalami sector 2 noise floor high", status="resolved", phase="closed",
        about_id="device:kyalami-sector-2", opened_by="radio_quality", opened=60 * 24 * 2, resolved=60 * 24 * 2 - 45,
        incident_type="qualityOfServiceAlarm", cause_name="interference", customers=KYALAMI_S2_CUSTOMERS[:3],
        suppliers=[],
    ),
    dict(
        key="kyalami-s2-past-3", title="Kyalami sector 2 reboot loop", status="resolved", phase="closed",
        about_id="device:kyalami-sector-2", opened_by="radio_quality", opened=60 * 24 * 4, resolved=60 * 24 * 4 - 30,
        incident_type="equipmentAlarm", cause_name="power_supply", customers=KYALAMI_S2_CUSTOMERS, suppliers=[],
    ),
    dict(
        key="cullinan-fibre", title="Cullinan tower lost its fibre feed", status="resolved", phase="closed",
        about_id="link:pretoria-cullinan", opened_by="link_watch", opened=60 * 10, resolved=60 * 7, ticket="KST-INC-88190",
        incident_type="communicationsAlarm", cause_name="fibre_cut",
        customers=["cullinan-guesthouse", "cullinan-mine-office", "home-venter", "home-molefe"],
        suppliers=[("supplier:kestrel", False)],
    ),
    dict(
        key="waterfall-switch-port", title="Waterfall switch port flapping", status="resolved", phase="closed",
        about_id="device:waterfall-switch", opened_by="link_watch", opened=60 * 5, resolved=60 * 4,
        incident_type="equipmentAlarm", customers=["waterfall-clinic"], suppliers=[],
    ),
    dict(
        key="muldersdrift-radio", title="Kyalami – Muldersdrift radio fading in the rain", status="resolved",
        phase="closed", about_id="link:kyalami-muldersdrift", opened_by="radio_quality", opened=60 * 24 * 3,
        resolved=60 * 24 * 3 - 120, incident_type="qualityOfServiceAlarm", cause_name="rain_fade",
        customers=["muldersdrift-farm", "home-naidoo"], suppliers=[],
    ),
]

# (case key, kind, label, outcome, detail, actor, minutes ago)
ACTIVITY = [
    ("lonehill-dental-slow", "ticket_open", "Opened a case for Lonehill Dental's complaint", "done", None, "agent:dedurar", 1),
    ("fourways-battery", "supplier_chase", "Asked Gridline for a restoration time", "done", "etr_requested", "agent:dedurar", 6),
    ("fourways-battery", "customer_update", "Drafted a notice to Fourways Logistics", "draft", None, "agent:dedurar", 9),
    ("kyalami-s2-degraded", "ticket_open", "Opened a case for Kyalami sector 2", "done", None, "agent:dedurar", 40),
    ("kestrel-4471-down", "supplier_update", "Kestrel confirmed a fibre cut; a splicing team is on the way", "done", "fibre_cut", "agent:dedurar", 55),
    ("kestrel-4471-down", "supplier_log", "Logged the fault with Kestrel as KST-INC-88213", "done", None, "agent:dedurar", 90),
    ("sablewire-loss", "service_restored", "Loss towards Sablewire back under 0.1%", "done", None, "agent:dedurar", 120),
    ("cullinan-fibre", "case_resolved", "Closed: Cullinan fibre restored and stable", "done", None, "human:Thandi Mokoena", 60 * 7),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "passes", (dict(key=k, label=l) for k, l in PASSES))
    for case in CASES:
        case_id = stable_id("case:" + case["key"])
        resolved = case.get("resolved")
        insert(
            conn,
            "cases",
            [
                dict(
                    id=case_id, title=case["title"], status=case["status"], phase=case["phase"],
                    about_id=case["about_id"], opened_by=case["opened_by"], opened_at=clock.ago(minutes=case["opened"]),
                    resolved_at=clock.ago(minutes=resolved) if resolved is not None else None,
                    ticket=case.get("ticket"), incident_type=case.get("incident_type"),
                    cause_name=case.get("cause_name"), cause_statement=case.get("cause_statement"),
                )
            ],
        )
        insert(conn, "case_customers", (dict(case_id=case_id, customer_id=f"customer:{c}") for c in case["customers"]))
        insert(
            conn,
            "case_suppliers",
            (
                dict(
                    case_id=case_id, supplier_id=s, engaged_at=clock.ago(minutes=case["opened"] - 5),
                    released_at=None if engaged else clock.ago(minutes=max((resolved or 0), 30)),
                )
                for s, engaged in case["suppliers"]
            ),
        )
    insert(
        conn,
        "activity",
        (
            dict(
                id=stable_id(f"activity:{key}:{n}"), case_id=stable_id("case:" + key), kind=kind, label=label,
                outcome=outcome, detail=detail, actor=actor, at=clock.ago(minutes=minutes),
            )
            for n, (key, kind, label, outcome, detail, actor, minutes) in enumerate(ACTIVITY)
        ),
    )


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "work", _lay)
