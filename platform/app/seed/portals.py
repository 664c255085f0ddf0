"""The demo's supplier portals: one with a repair waiting and recent runs, one whose recipe fails."""
from __future__ import annotations

import json
import sqlite3
from datetime import timedelta

from app import clock
from app.seeding import insert, once

BUTTON_NOW = {"role": "button", "name": "Log a fault"}


def _lay(conn: sqlite3.Connection) -> None:
    now = clock.now()
    at = lambda hours: clock.iso(now - timedelta(hours=hours))  # noqa: E731
    insert(conn, "portal_recipes", [
        {"recipe": "highmast-faults", "portal": "Highmast Towers fault portal", "supplier_id": "supplier:highmast",
         "active_version": 3, "operations": json.dumps(["log_fault", "check_status"]), "error": None},
        {"recipe": "gridline-outages", "portal": "Gridline Power outage desk", "supplier_id": "supplier:gridline",
         "active_version": 1, "operations": json.dumps(["report_outage"]),
         "error": "The recipe could not be read: step 4 names a page the recipe does not define."},
    ])
    insert(conn, "portal_versions", [
        {"recipe": "highmast-faults", "version": 3, "state": "active", "proposed_at": at(24 * 40), "intent": "log a fault",
         "operation": "log_fault", "was": json.dumps([{"role": "link", "name": "New fault"}]),
         "now": json.dumps({"role": "button", "name": "Report a fault"}), "why": "The link became a button.",
         "decided_by": "Thandi Mokoena", "decided_why": "matches their new page", "decided_at": at(24 * 39)},
        {"recipe": "highmast-faults", "version": 4, "state": "waiting", "proposed_at": at(3), "intent": "log a fault",
         "operation": "log_fault",
         "was": json.dumps([{"role": "button", "name": "Report a fault"}, {"test_id": "fault-submit"}]),
         "now": json.dumps(BUTTON_NOW),
         "why": "Their fault form was redrawn this morning; the button that sends it has a new name."},
    ])
    insert(conn, "portal_runs", [
        {"recipe": "highmast-faults", "at": at(3), "kind": "repair_proposed", "intent": "log a fault",
         "why": "the button it presses is no longer on their page"},
        {"recipe": "highmast-faults", "at": at(5), "kind": "status_checked", "intent": "check status",
         "why": "ticket HM-20931 still open"},
        {"recipe": "highmast-faults", "at": at(30), "kind": "fault_logged", "intent": "log a fault",
         "why": "mast light out at Kyalami, ticket HM-20931"},
    ])


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "portals", _lay)
