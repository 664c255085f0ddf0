"""The demo ISP's incident desk: what each incident is known to be, its evidence, engagements,
drafts, briefing, reviews, model calls, and the work items people plan with the worker."""
from __future__ import annotations

import json
import sqlite3

from app import clock
from app.seed import inlay
from app.seed.inlay import change_id
from app.seeding import insert, once, stable_id


def case_id(key: str) -> str:
    return stable_id("case:" + key)


KESTREL = "kestrel-4471-down"
CULLINAN = "cullinan-fibre"

PEOPLE = ["Thandi Mokoena", "Sipho Ndaba", "Lerato Khoza"]

# Phases and what is known of each open incident: (case, phase, fields).
CASE_FACTS = [
    (KESTREL, "investigating", dict(
        fault_domain="supplier", priority="urgent", cause_class="physical", cause_kind="link", cause_confidence=0.86,
        cause_confirmed=1, our_side_cleared=1, customer_action=0,
        decision_reasons=json.dumps(["Loss of light on sfp1 at Pretoria East while the far end at Isando is up.",
                                     "Kestrel's own monitor shows the span down."]))),
    ("kyalami-s2-degraded", "open", dict(fault_domain="ours", cause_confidence=None, repeat_of=case_id("kyalami-s2-past-3"))),
    ("sablewire-loss", "restored", dict(fault_domain="supplier", cause_confidence=0.7, cause_name="transit_loss",
                                        cause_statement="Sablewire's transit dropped packets at its Johannesburg edge.")),
    ("waterfall-switch-port", "resolved", dict(fault_domain="ours")),
]

TRACKED = dict(
    key="midrand-waterfall-errors", title="Errors on the Midrand – Waterfall fibre", status="open", phase="tracked",
    about_id="link:midrand-waterfall", opened_by="link_watch", opened=14, due=20, customers=["waterfall-clinic", "home-steyn"],
)

KESTREL_CUSTOMERS = [("pretoria-east-school", 1), ("cullinan-mine-office", 1), ("cullinan-guesthouse", 0),
                     ("home-venter", 0), ("home-molefe", 0)]

HOPS = [(KESTREL, "link:kestrel-4471", "down", "cause", 14), (KESTREL, "site:pretoria-east-pop", "degraded", "path", 3),
        (KESTREL, "device:pretoria-edge", "degraded", "path", 5), ("midrand-waterfall-errors", "link:midrand-waterfall", "degraded", "cause", 4)]

# (case, type, probable cause, impact, problem, minutes ago, since minutes ago, host, interface, source, text)
EVENTS = [
    (KESTREL, "communications", "loss_of_signal", "unavailable", 1, 94, 95, "pretoria-edge", "sfp1", "syslog", "sfp1: link down, rx power -40.0 dBm"),
    (KESTREL, "communications", "loss_of_signal", "unavailable", 1, 93, 93, "isando-core-1", "sfp-kestrel-1", "syslog", "OSPF neighbour 10.2.0.1 down"),
    (KESTREL, "quality_of_service", "threshold_crossed", "degraded", 1, 80, 90, "pretoria-edge", "sfp2", "routers", "sfp2 utilisation 96%"),
    (KESTREL, "trouble_report", "customer_complaint", "reported", 1, 70, 70, "ticket-desk", None, "tickets", "Pretoria East Primary: no internet in the admin block"),
    (KESTREL, "quality_of_service", "threshold_crossed", "degraded", 0, 30, 80, "pretoria-edge", "sfp2", "routers", "sfp2 utilisation back under 80%"),
    ("midrand-waterfall-errors", "communications", "crc_errors", "degraded", 1, 12, 14, "midrand-edge", "sfp3", "syslog", "sfp3: 212 CRC errors in 5 min"),
]

# Trail items beyond the activity the work seed laid: (case, kind, outcome, actor, minutes ago, output).
TRAIL = [
    (KESTREL, "external_factor", "recorded", "overlay", 85, {
        "kind": "construction", "headline": "Road works on Modderfontein Road", "nearest": {"place": "KST-4471 span", "metres": 120},
        "when": "since 07:00 today", "can_cause": ["fibre cuts", "power cuts"], "severity": "Moderate", "certainty": "Observed",
        "source": "human:Sipho Ndaba",
        "articles": [{"url": "https://news.example/roadworks-modderfontein", "title": "Lane closures on Modderfontein Road", "outlet": "Joburg News"},
                     {"url": "javascript:alert(1)", "title": "A link that is not a web page", "outlet": "Unknown"}]}),
    (KESTREL, "secondary_impact", "recorded", "overlay", 60, {
        "relation": "shared_site", "name": "Pretoria East – Cullinan fibre",
        "event": {"probable_cause": "threshold_crossed", "text": "Cullinan uplink latency 48 ms", "at": clock.ago(minutes=60)}}),
    (KESTREL, "customer_update", "draft", "overlay", 20, {"message": "KST-4471 is cut; you are on the backup circuit."}),
]

SUPPLIER_TICKETS = [
    (KESTREL, "supplier:kestrel", "email", "assisted", "KST-INC-88213", "in_progress", 90, 49, 30, 2, 1, "Fibre cut by road works"),
    (KESTREL, "supplier:kestrel", "api", "draft", None, "closed", 600, 590, 30, 0, 0, None),
    (CULLINAN, "supplier:kestrel", "portal", "assisted", "KST-INC-88190", "closed", 590, 548, 30, 1, 0, "Splice failed in a manhole"),
]

DRAFTS = [
    (KESTREL, "customer_update", {"customer": "Pretoria East Primary"},
     {"message": "Good morning. Kestrel's fibre to Pretoria East is cut by road works; your service runs on our backup circuit, "
                 "which is slower at peak. We will tell you as soon as the splice is done."}),
    (KESTREL, "supplier_chase", {"supplier": "Kestrel Fibre", "ref": "KST-INC-88213"},
     {"draft": {"body": "Please confirm a splice time for KST-4471; we are 90 minutes into the outage."}}),
]

BRIEFING = (KESTREL, [{"action": "chase Kestrel for a splice time", "due": 15}, {"action": "send the school an update", "due": 40}],
            ["Approve the notice to Pretoria East Primary", "Decide whether OSPF should prefer KST-4472"])

ENGAGEMENTS = [
    (KESTREL, "customer_action", "Pretoria East Primary", "ask_human",
     [{"required": {"says": "site_contact"}, "problem": "stale", "believed": ["Mrs Dube"]},
      {"required": {"says": "router_on_site"}, "problem": "contested", "believed": ["school-owned", "ours"]}],
     "The record of who to call at the school is a year old."),
]

TARGETS = [
    ("detected→supplier_logged", "Logged with the supplier", 15, "the Dedurar", 1),
    ("supplier_logged→supplier_acknowledged", "Acknowledged by the supplier", 30, "the supplier", 2),
    ("detected→first_customer_update", "First customer update", 20, "the desk", 3),
    ("detected→restored", "Restored", 240, "the network", 4),
    ("detected→diagnosed", "Cause found", None, "the Dedurar", 5),
]

# (case, moment, minutes ago, who)
MOMENTS = [
    (KESTREL, "detected", 95, "link watch"), (KESTREL, "diagnosed", 70, "the Dedurar"),
    (KESTREL, "supplier_logged", 90, "the Dedurar"), (KESTREL, "supplier_acknowledged", 49, "Kestrel Fibre"),
    (CULLINAN, "detected", 600, "link watch"), (CULLINAN, "supplier_logged", 590, "the Dedurar"),
    (CULLINAN, "supplier_acknowledged", 548, "Kestrel Fibre"), (CULLINAN, "first_customer_update", 588, "Sipho Ndaba"),
    (CULLINAN, "diagnosed", 560, "the Dedurar"), (CULLINAN, "restored", 420, "Kestrel Fibre"),
]

CUSTOMER_TICKETS = [
    ("CT-1042", KESTREL, "pretoria-east-school", 70, "Sipho Ndaba", 39, 66, 2),
    ("CT-0998", CULLINAN, "cullinan-mine-office", 580, "Thandi Mokoena", 549, 575, 3),
    ("CT-0999", CULLINAN, "cullinan-guesthouse", 575, "Thandi Mokoena", 545, 570, 1),
]

NARRATIVE = (CULLINAN, "Cullinan lost its fibre feed for three hours when a Kestrel splice failed.",
             ["The supplier was logged within ten minutes."], ["The mine office waited more than half an hour for a first reply."])

# (case, task, provider, model, tokens in, out, cost, minutes ago, input, output)
MODEL_CALLS = [
    (KESTREL, "rank_causes", "claude", "sable-reason", 1840, 220, 0.0214, 88,
     {"case": "KST-4471 down between Isando core data centre and Pretoria East PoP",
      "evidence": ["pretoria-edge sfp1 link down", "OSPF neighbour 10.2.0.1 down"],
      "customers": ["Pretoria East Primary", "Cullinan Mine Office"]},
     {"cause": "fibre_cut", "confidence": 0.86}),
    (KESTREL, "draft_customer_update", "claude", "sable-fast", 960, 140, 0.0031, 21,
     {"to": "Pretoria East Primary", "from": "Thandi Mokoena", "contact": "noc@kestrel.example"}, {"message": "drafted"}),
    (KESTREL, "judge_gap", "local", "lite-7b", 400, 40, 0.0, 6, {"fact": "site_contact", "site": "Pretoria East PoP"}, {"decision": "ask_human"}),
    (CULLINAN, "rank_causes", "claude", "sable-reason", 1500, 200, 0.0188, 580, {"case": "Cullinan tower lost its fibre feed"}, {"cause": "fibre_cut"}),
]

WORK_ITEMS = [
    dict(key="fourways-second-uplink", title="Give Fourways Logistics a second uplink", status="open", about="customer:fourways-logistics",
         opened_by="agent:worker", minutes=50, understanding="Fourways Logistics wants to stay up when the Randburg fibre is cut.",
         asked="Plan a second way in for Fourways Logistics", ask=1,
         thread=[("asked", "Should the second uplink run through Randburg or through Midrand?")],
         steps=[("Raise the Kyalami queue first (the Midrand side carries it)", "queue_raise", "Midrand needs the headroom.", "midrand-queue"),
                ("Note the plan on the customer's ticket (FWL-0042)", "tickets_note", "So the account manager sees it.", None)]),
    dict(key="sablewire-label-work", title="Put the circuit number on the Sablewire port", status="resolved", about="link:sablewire-transit",
         opened_by="human:Thandi Mokoena", minutes=60 * 27, understanding="The Sablewire port had no circuit reference.",
         asked="Put the circuit number on the Sablewire port", ask=0,
         thread=[("asked", "Label the port on isando-core-2 only, or on both cores?"), ("answered", "Only isando-core-2 carries it.")],
         steps=[("Set the uplink's comment (SW-88-1902)", "routeros_set", "The circuit reference was missing.", "sablewire-label")],
         lessons=[("Sablewire transit", "Only isando-core-2 carries the Sablewire circuit.")],
         episode={"done": 1, "declined": 1, "minutes": 18},
         refused=[("reboot isando-core-2", "A reboot drops every customer behind it.")]),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "known_people", ({"name": p} for p in PEOPLE))
    for key, phase, fields in CASE_FACTS:
        sets = ", ".join(f"{k} = ?" for k in ["phase", *fields])
        conn.execute(f"UPDATE cases SET {sets} WHERE id = ?", (phase, *fields.values(), case_id(key)))
    t = TRACKED
    insert(conn, "cases", [dict(id=case_id(t["key"]), title=t["title"], status=t["status"], phase=t["phase"], about_id=t["about_id"],
                                opened_by=t["opened_by"], opened_at=clock.ago(minutes=t["opened"]), fault_domain="ours",
                                ticket_due=clock.ago(minutes=-t["due"]), incident_type="communicationsAlarm")])
    insert(conn, "case_customers", (dict(case_id=case_id(t["key"]), customer_id=f"customer:{c}") for c in t["customers"]))
    for customer, seen in KESTREL_CUSTOMERS:
        conn.execute("INSERT OR IGNORE INTO case_customers (case_id, customer_id) VALUES (?, ?)", (case_id(KESTREL), f"customer:{customer}"))
        conn.execute("UPDATE case_customers SET seen_affected = ? WHERE case_id = ? AND customer_id = ?",
                     (seen, case_id(KESTREL), f"customer:{customer}"))
    insert(conn, "case_hops", (dict(case_id=case_id(c), entity_id=e, state=s, role=r, events=n) for c, e, s, r, n in HOPS))
    insert(conn, "case_events", (
        dict(id=stable_id(f"event:{c}:{n}"), case_id=case_id(c), event_type=ty, probable_cause=pc, impact=im, problem=pr,
             at=clock.ago(minutes=at), since=clock.ago(minutes=since), host=h, interface=i, source=src, text=tx)
        for n, (c, ty, pc, im, pr, at, since, h, i, src, tx) in enumerate(EVENTS)))
    insert(conn, "activity", (
        dict(id=stable_id(f"trail:{c}:{n}"), case_id=case_id(c), kind=k, label=k.replace("_", " "), outcome=o, actor=a,
             at=clock.ago(minutes=m), input=json.dumps({"case": c}), output=json.dumps(out))
        for n, (c, k, o, a, m, out) in enumerate(TRAIL)))
    insert(conn, "supplier_tickets", (
        dict(case_id=case_id(c), supplier_id=s, channel=ch, mode=mo, their_ref=ref, state=st, logged_at=clock.ago(minutes=lg),
             acknowledged_at=clock.ago(minutes=ack) if ack is not None else None, eta=clock.ago(minutes=-90) if st == "in_progress" else None,
             ack_target_min=tgt, chases=chases, escalation_level=level, cause=cause)
        for c, s, ch, mo, ref, st, lg, ack, tgt, chases, level, cause in SUPPLIER_TICKETS))
    insert(conn, "drafts", (dict(id=stable_id(f"draft:{c}:{n}"), case_id=case_id(c), kind=k, input=json.dumps(i), output=json.dumps(o))
                            for n, (c, k, i, o) in enumerate(DRAFTS)))
    c, nxt, people = BRIEFING
    insert(conn, "briefings", [dict(case_id=case_id(c), posted_at=clock.ago(minutes=30), for_people=json.dumps(people),
                                    overlay_next=json.dumps([{"action": a["action"], "due": clock.ago(minutes=-a["due"])} for a in nxt]))])
    insert(conn, "held_engagements", (dict(case_id=case_id(c), engagement=e, party=p, decision=d, gaps=json.dumps(g), why=w)
                                      for c, e, p, d, g, w in ENGAGEMENTS))
    insert(conn, "review_targets", (dict(name=n, label=l, target_min=t, who=w, position=p) for n, l, t, w, p in TARGETS))
    insert(conn, "case_moments", (dict(case_id=case_id(c), name=n, at=clock.ago(minutes=m), who=w) for c, n, m, w in MOMENTS))
    insert(conn, "customer_tickets", (
        dict(ticket=t, case_id=case_id(c), customer_id=f"customer:{cu}", reported_at=clock.ago(minutes=rep), first_person=p,
             first_reply_at=clock.ago(minutes=first), linked_at=clock.ago(minutes=link), updates=u)
        for t, c, cu, rep, p, first, link, u in CUSTOMER_TICKETS))
    c, summary, good, bad = NARRATIVE
    insert(conn, "review_narratives", [dict(case_id=case_id(c), summary=summary, went_well=json.dumps(good), to_improve=json.dumps(bad),
                                            written_at=clock.ago(minutes=400))])
    insert(conn, "model_calls", (
        dict(case_id=case_id(c), task=task, provider=p, model=m, tokens=i + o, input_tokens=i, output_tokens=o, cost_usd=cost,
             at=clock.ago(minutes=at), input=json.dumps(inp), output=json.dumps(out))
        for c, task, p, m, i, o, cost, at, inp, out in MODEL_CALLS))
    for w in WORK_ITEMS:
        item = case_id(w["key"])
        insert(conn, "cases", [dict(id=item, title=w["title"], status=w["status"], phase="closed" if w["status"] == "resolved" else "open",
                                    about_id=w["about"], opened_by="work", opened_at=clock.ago(minutes=w["minutes"]),
                                    resolved_at=clock.ago(minutes=w["minutes"] - 18) if w["status"] == "resolved" else None)])
        insert(conn, "work_items", [dict(case_id=item, opened_by=w["opened_by"], understanding=w["understanding"], asked=w["asked"],
                                         ask=w["ask"], episode=json.dumps(w["episode"]) if w.get("episode") else None)])
        for n, (kind, text) in enumerate(w["thread"]):
            conn.execute(f"INSERT INTO work_thread (case_id, {kind}, by, at) VALUES (?, ?, ?, ?)",
                         (item, text, "Thandi Mokoena" if kind == "answered" else None, clock.ago(minutes=w["minutes"] - n)))
        for n, (says, action, why, change) in enumerate(w["steps"]):
            conn.execute("INSERT INTO work_steps (case_id, position, says, action, why, status, change_id) VALUES (?, ?, ?, ?, ?, 'proposed', ?)",
                         (item, n + 1, says, action, why, change_id(change) if change else None))
        insert(conn, "work_lessons", (dict(case_id=item, subject_name=s, text=t) for s, t in w.get("lessons", [])))
        insert(conn, "work_refusals", (dict(case_id=item, action=a, why=y) for a, y in w.get("refused", [])))


def seed(conn: sqlite3.Connection) -> None:
    # The desk reads the network, the cases and their changes: those are laid first.
    inlay.seed(conn)
    once(conn, "desk", _lay)
