"""The demo organisation: lenses, standing watches, what they noticed, questions for people."""
from __future__ import annotations

import sqlite3

from app import clock
from app.seeding import insert, once, stable_id

LENSES = [
    ("operator", "Operator", "What is broken now and who it hurts, worst first."),
    ("engineer", "Engineer", "Devices, links and changes first: the network's own view."),
    ("customer_care", "Customer care", "Customers affected and what they were told."),
    ("finance", "Finance", "Service levels at risk, credits owed and what the AI costs."),
]

# (key, says, case key, minutes ago, stopped)
WATCHES = [
    ("kestrel-etr", "Tell me when Kestrel gives an ETR on KST-4471", "kestrel-4471-down", 80, False),
    ("fourways-mains", "Tell me when Fourways mains power is back", "fourways-battery", 20, False),
    ("cullinan-stable", "Tell me if Cullinan drops again tonight", "cullinan-fibre", 60 * 7, True),
]

# (key, watch key, case key, says, text, minutes ago, read)
NOTIFICATIONS = [
    ("kestrel-team", "kestrel-etr", "kestrel-4471-down", "Kestrel sent a team",
     "A splicing team is on the way to the cut on KST-4471; no restoration time yet.", 55, False),
    ("fourways-ups", "fourways-mains", "fourways-battery", "Fourways is on battery",
     "The cabinet UPS reports 78% charge, about 2 hours left at this load.", 15, False),
    ("cullinan-up", "cullinan-stable", "cullinan-fibre", "Cullinan is back",
     "The fibre feed has been stable for an hour.", 60 * 6, True),
]

# (key, says, why asked, case key, kind, subject, attribute, minutes ago, answered)
QUESTIONS = [
    ("kestrel-circuit", "Is KST-4472 the backup circuit for Pretoria East?",
     "two Kestrel circuits join Isando and Pretoria East and no tool says which one is the backup.",
     "kestrel-4471-down", "record", "link:kestrel-4472", "circuit_role", 70, False),
    ("fourways-sla", "Does Fourways Logistics have a gold service level?",
     "billing says gold, the contract file says silver.", "fourways-battery", "record",
     "customer:fourways-logistics", "sla_tier", 20, False),
    ("kyalami-notify", "Should customers on Kyalami sector 2 be told about the interference?",
     "five customers are affected and this is the fourth time in a month.", "kyalami-s2-degraded", "confirm",
     None, None, 35, False),
    ("sablewire-done", "Is the Sablewire loss resolved for you?",
     "the loss has been below 0.1% for an hour.", "sablewire-loss", "confirm", None, None, 100, True),
]


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "lenses", (dict(id=i, label=l, says=s, position=n) for n, (i, l, s) in enumerate(LENSES)))
    insert(conn, "watches", (
        dict(id=stable_id("watch:" + key), says=says, case_id=stable_id("case:" + case), set_by="Thandi Mokoena",
             created_at=clock.ago(minutes=minutes), stopped_at=clock.ago(minutes=minutes - 60) if stopped else None,
             stopped_by="Thandi Mokoena" if stopped else None)
        for key, says, case, minutes, stopped in WATCHES
    ))
    insert(conn, "notifications", (
        dict(id=stable_id("notification:" + key), watch_id=stable_id("watch:" + watch),
             case_id=stable_id("case:" + case), says=says, text=text, at=clock.ago(minutes=minutes),
             read_at=clock.ago(minutes=minutes - 1) if read else None)
        for key, watch, case, says, text, minutes, read in NOTIFICATIONS
    ))
    insert(conn, "questions", (
        dict(id=stable_id("question:" + key), says=says, why_asked=why, case_id=stable_id("case:" + case), kind=kind,
             subject_id=subject, attribute=attribute, asked_at=clock.ago(minutes=minutes),
             answered_at=clock.ago(minutes=minutes - 10) if answered else None,
             verdict="yes" if answered else None, answered_by="Thandi Mokoena" if answered else None)
        for key, says, why, case, kind, subject, attribute, minutes, answered in QUESTIONS
    ))


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "org", _lay)
