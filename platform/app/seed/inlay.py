"""The demo ISP's changes in every state a person meets them, the routers' menus they act on,
and the gap checks of the cases they fix."""
from __future__ import annotations

import json
import sqlite3
from collections.abc import Sequence
from typing import Any, cast

import vostrelane_native as native

from app import clock, device_readings
from app.change_plans import router_step
from app.seed import network, work
from app.seeding import insert, once, stable_id


def change_id(key: str) -> str:
    return "chg-" + stable_id("change:" + key)[:8]


def case_id(key: str | None) -> str | None:
    return stable_id("case:" + key) if key else None


# What each router answers for its menus. Committed changes already hold here.
MENUS = {
    "device:isando-core-1": {
        "/ip/service": [
            {".id": "*1", "name": "telnet", "port": "23", "disabled": "no"},
            {".id": "*2", "name": "ssh", "port": "22", "address": "10.0.0.0/16", "disabled": "no"},
            {".id": "*3", "name": "www", "port": "80", "disabled": "yes"},
            {".id": "*4", "name": "winbox", "port": "8291", "address": "10.0.0.0/16", "disabled": "no"},
        ],
        "/ip/firewall/filter": [{".id": "*1", "chain": "input", "action": "drop", "in-interface": "sfp-sablewire"}],
        "/routing/bgp/connection": [{".id": "*1", "name": "sablewire", "remote.as": "37100", "use-bfd": "yes"}],
    },
    "device:isando-core-2": {
        "/interface": [{".id": "*1", "name": "sfp-sablewire", "comment": "Sablewire uplink SW-88-1902"}],
        "/ip/service": [{".id": "*1", "name": "ssh", "address": "10.0.0.0/16", "disabled": "no"}],
    },
    "device:pretoria-edge": {
        "/interface": [
            {".id": "*1", "name": "sfp1", "comment": "KST-4471", "disabled": "no"},
            {".id": "*2", "name": "sfp2", "comment": "KST-4472", "disabled": "no"},
            {".id": "*3", "name": "wlan-backup", "disabled": "yes"},
        ],
        "/routing/ospf/interface-template": [
            {".id": "*1", "interfaces": "sfp1", "cost": "10"},
            {".id": "*2", "interfaces": "sfp2", "cost": "20"},
        ],
        "/ip/service": [{".id": "*1", "name": "ssh", "address": "10.0.0.0/16", "disabled": "no"}],
    },
    "device:midrand-edge": {
        "/queue/simple": [{".id": "*1", "name": "kyalami", "max-limit": "500M/500M"}],
        "/ip/dns": [{".id": "*1", "servers": "10.0.0.53", "allow-remote-requests": "no"}],
        "/system/ntp/client": [{".id": "*1", "servers": "10.0.0.123", "enabled": "yes"}],
    },
    "device:kyalami-sector-2": {
        "/interface/wireless": [{".id": "*1", "name": "wlan1", "frequency": "5580", "channel-width": "20/40mhz-Ce"}],
    },
    "device:kyalami-ptp-muldersdrift": {
        "/interface/wireless": [{".id": "*1", "name": "wlan1", "frequency": "5800", "disabled": "no"}],
    },
    "device:randburg-edge": {
        "/system/ntp/client": [{".id": "*1", "servers": "10.0.0.123", "enabled": "no"}],
        "/ip/service": [{".id": "*1", "name": "ssh", "address": "10.0.0.0/16", "disabled": "no"}],
    },
}

DRAFT_ONLY = ["device:randburg-edge"]

TRAIL = {
    "proposed": ["change_planned"],
    "awaiting_approval": ["change_planned"],
    "approved": ["change_planned", "change_approved"],
    "applying": ["change_planned", "change_approved", "change_claimed", "change_armed"],
    "verifying": ["change_planned", "change_approved", "change_claimed", "change_armed", "change_step"],
    "compensating": ["change_planned", "change_approved", "change_claimed", "change_armed", "change_step", "change_failed"],
    "committed": ["change_planned", "change_approved", "change_claimed", "change_armed", "change_step",
                  "change_verifying", "change_succeeded"],
    "rolled_back": ["change_planned", "change_approved", "change_claimed", "change_armed", "change_step",
                    "change_verifying", "change_rolled_back"],
    "needs_human": ["change_planned", "change_approved", "change_claimed", "change_armed", "change_step", "change_failed"],
    "closed": ["change_planned", "change_approved", "change_claimed", "change_armed", "change_step", "change_failed",
               "change_closed"],
    "drafted": ["change_planned", "change_approved", "change_claimed"],
}


def _router(key, status, case, device, says, steps, minutes, risk="low", reversibility="R1", **extra) -> dict:
    """steps: (says, menu, item, previous, sets) each."""
    return dict(key=key, status=status, case=case, device=device, says=says, router_steps=steps, minutes=minutes,
                risk=risk, reversibility=reversibility, **extra)


CHANGES = [
    _router("kyalami-s2-channel", "proposed", "kyalami-s2-degraded", "device:kyalami-sector-2",
            ["Move Kyalami sector 2 from 5580 MHz to 5660 MHz, away from the interfering link"],
            [("Set the sector's frequency to 5660 MHz", "/interface/wireless", "*1", {"frequency": "5580"},
              {"frequency": "5660"})], 20,
            scenario={"base": {"down": ["device:kyalami-sector-2"]}},
            diagnosis="A neighbouring 5 GHz link moved onto the sector's channel, so its customers see noise.",
            details={"candidates": [{"says": "Move to 5660 MHz", "why": "5660 MHz is clear on the last three scans."},
                                    {"says": "Move to 5745 MHz", "why": "5745 MHz is shared with sector 3."}],
                     "chosen": {"why": "5660 MHz is clear on the last three scans."},
                     "precedent": {"actions": [{"action": "wireless_frequency", "says": "Moved sector 1 off 5580 MHz last month; it held."}]}}),
    _router("muldersdrift-realign", "proposed", None, "device:kyalami-ptp-muldersdrift",
            ["Take the Kyalami – Muldersdrift radio down while the dish is re-aligned"],
            [("Disable the radio towards Muldersdrift", "/interface/wireless", "*1", {"disabled": "no"},
              {"disabled": "yes"})], 14, risk="critical", reversibility="R3",
            scenario={"removed": ["link:kyalami-muldersdrift"]},
            diagnosis="The dish drifted in the wind; a field team re-aligns it and needs the link quiet.",
            requested_by="Sipho Ndaba", requested_said="Take the Muldersdrift link down for the re-alignment at 14:00",
            reasons=["Everything behind Muldersdrift tower is cut off until it is enabled again.",
                     "The radio cannot be reached to undo it while it is down."]),
    _router("pretoria-prefer-4472", "awaiting_approval", "kestrel-4471-down", "device:pretoria-edge",
            ["Prefer KST-4472 for Pretoria East until KST-4471 is spliced"],
            [("Lower the OSPF cost on the KST-4472 interface", "/routing/ospf/interface-template", "*2",
              {"cost": "20"}, {"cost": "5"})], 60, risk="high", reversibility="R2", approvals=2, approvers_only=True,
            scenario={}, approved_by=["Sipho Ndaba"],
            diagnosis="KST-4471 is cut; traffic already fails over to KST-4472, but OSPF keeps trying the cut circuit first.",
            details={"conflicts": ["the Cullinan tower's route, which also runs through pretoria-edge"]}),
    _router("isando-telnet", "proposed", None, "device:isando-core-1", None, None, 35, risk="medium",
            posture="device:isando-core-1", scenario={}),
    _router("midrand-queue", "proposed", "kyalami-s2-degraded", "device:midrand-edge",
            ["Raise the Kyalami queue to 700 Mbit/s once the sector is on its new channel"],
            [("Raise the queue's limit", "/queue/simple", "*1", {"max-limit": "500M/500M"}, {"max-limit": "700M/700M"})],
            10, scenario={}, waits_for=["kyalami-s2-channel"]),
    _router("midrand-ntp", "approved", None, "device:midrand-edge", ["Point Midrand's clock at both time servers"],
            [("Add the second time server", "/system/ntp/client", "*1", {"servers": "10.0.0.123"},
              {"servers": "10.0.0.123,10.0.0.124"})], 4, scenario={}, approved_by=["Thandi Mokoena"],
            requested_by="Thandi Mokoena", requested_said="Give Midrand a second time server"),
    _router("isando2-mtu", "applying", None, "device:isando-core-2", ["Raise the Sablewire uplink's MTU to 9000"],
            [("Set the MTU to 9000", "/interface", "*1", {"mtu": ""}, {"mtu": "9000"})], 3, scenario={},
            approved_by=["inlay:auto"]),
    _router("pretoria-bfd", "verifying", "kestrel-4471-down", "device:pretoria-edge",
            ["Turn on BFD on the KST-4472 OSPF interface"],
            [("Enable BFD on sfp2", "/routing/ospf/interface-template", "*2", {"use-bfd": ""}, {"use-bfd": "yes"})],
            5, scenario={}, approved_by=["Thandi Mokoena"]),
    _router("midrand-dns", "compensating", None, "device:midrand-edge", ["Switch Midrand to the new resolver"],
            [("Use the new resolver", "/ip/dns", "*1", {"servers": "10.0.0.53"}, {"servers": "10.0.0.54"})], 7,
            scenario={}, approved_by=["Thandi Mokoena"]),
    _router("sablewire-bfd", "committed", "sablewire-loss", "device:isando-core-1",
            ["Turn on BFD towards Sablewire so a failing transit is left within a second"],
            [("Enable BFD on the Sablewire BGP session", "/routing/bgp/connection", "*1", {"use-bfd": "no"},
              {"use-bfd": "yes"})], 150, risk="medium", scenario={}, approved_by=["inlay:auto"],
            result="Loss towards Sablewire back under 0.1%.", verified=True),
    _router("sablewire-label", "committed", None, "device:isando-core-2", ["Label the Sablewire uplink with its circuit"],
            [("Set the uplink's comment", "/interface", "*1", {"comment": "Sablewire uplink"},
              {"comment": "Sablewire uplink SW-88-1902"})], 60 * 26, scenario={}, approved_by=["Thandi Mokoena"],
            requested_by="Thandi Mokoena", requested_said="Put the circuit number on the Sablewire port", verified=True),
    _router("cullinan-reroute", "rolled_back", "cullinan-fibre", "device:pretoria-edge",
            ["Carry Cullinan over the Pretoria East radio while the fibre is down"],
            [("Enable the backup radio interface", "/interface", "*3", {"disabled": "yes"}, {"disabled": "no"})],
            60 * 9, risk="high", reversibility="R2", scenario={}, approved_by=["Thandi Mokoena"],
            result="Cullinan did not come back over the radio; the change was undone exactly."),
    _router("pretoria-cost-sfp1", "needs_human", "kestrel-4471-down", "device:pretoria-edge",
            ["Raise the OSPF cost of the cut KST-4471 interface"],
            [("Raise sfp1's cost", "/routing/ospf/interface-template", "*1", {"cost": "10"}, {"cost": "100"})], 45,
            risk="medium", scenario={}, approved_by=["Thandi Mokoena"],
            result="The router did not answer the read-back, so what it holds is not proven."),
    _router("midrand-dns-remote", "closed", None, "device:midrand-edge", ["Stop Midrand answering remote DNS queries"],
            [("Refuse remote requests", "/ip/dns", "*1", {"allow-remote-requests": "yes"},
              {"allow-remote-requests": "no"})], 60 * 30, scenario={}, approved_by=["Thandi Mokoena"],
            result="Closed by Thandi Mokoena: checked on the router; remote requests are refused."),
    _router("waterfall-port-disable", "rejected", "waterfall-switch-port", "device:midrand-edge",
            ["Shape the Waterfall cabinet's uplink to 100 Mbit/s while its port flaps"],
            [("Limit the Waterfall queue", "/queue/simple", "*1", {"max-limit": "500M/500M"}, {"max-limit": "100M/100M"})],
            60 * 5, risk="critical", reversibility="R3", scenario={}, rejected=("Sipho Ndaba", "The clinic is on that port.")),
    _router("randburg-old-plan", "expired", None, "device:pretoria-edge", ["Lower the KST-4471 cost for the night"],
            [("Lower sfp1's cost", "/routing/ospf/interface-template", "*1", {"cost": "10"}, {"cost": "5"})],
            60 * 24 * 3, scenario={}),
    _router("randburg-ntp", "drafted", None, "device:randburg-edge", ["Turn on Randburg's time client"],
            [("Enable the NTP client", "/system/ntp/client", "*1", {"enabled": "no"}, {"enabled": "yes"})], 90,
            scenario={}, approved_by=["Thandi Mokoena"], drafted=True),
    _router("isando-comment-refused", "refused", None, "device:isando-core-2", ["Note the maintenance window on the uplink"],
            [("Set the uplink's comment", "/interface", "*1", {"comment": "Sablewire uplink SW-88-1902"},
              {"comment": "Maintenance\nSaturday 02:00"})], 120, scenario={}),
]

OTHER_CHANGES: list[dict[str, Any]] = [
    dict(key="billing-db-resize", status="proposed", domain="cloud", target="cloud", minutes=25, target_name="billing-prod",
         says=["Give the billing database more memory and release its old public address"],
         steps=[
             {"says": "Resize the billing database to db.r6g.large",
              "changes": [{"address": "aws_db_instance.billing", "actions": ["update"]},
                          {"address": "aws_db_parameter_group.billing", "actions": ["no-op"]}],
              "undo": "the previous instance class is applied again", "inverse": [{"address": "aws_db_instance.billing", "actions": ["update"]}]},
             {"says": "Release the old public address", "pivot": True,
              "changes": [{"address": "aws_eip.billing_old", "actions": ["delete"]}], "undo": None, "inverse": None},
         ],
         risk="medium", reversibility="R2", reasons=["Releasing a public address cannot be taken back."],
         reach={"says": "The billing database and what reads it.", "by_kind": {"resource": 2, "service": 1},
                "tools": ["AWS"], "unknown": ["whether anything still calls the old address"]},
         requested_by="Thandi Mokoena", requested_said="The billing database is short of memory at month end"),
    dict(key="ticket-contact", status="committed", domain="business", target="tool", minutes=60 * 6, target_name="Ticket desk",
         says=["Add Fourways Logistics' new operations contact to the ticket desk"],
         steps=[{"says": "Add the contact to FWL-0042",
                 "changes": [{"address": "tickets.contact/FWL-0042", "actions": ["update"]}],
                 "undo": "the contact is removed again", "inverse": [{"address": "tickets.contact/FWL-0042", "actions": ["update"]}]}],
         risk="low", reversibility="R1", reasons=["Only the customer's contact list changes."],
         reach={"says": "One customer's contact list.", "by_kind": {"customer": 1}, "tools": ["Ticket desk"]},
         approved_by=["Thandi Mokoena"], verified=True,
         outcome={"verified": True, "drafted": False, "not_read_back": [], "reasoning": "Read back from the ticket desk."}),
    dict(key="legacy-queue", status="committed", domain="network", target="device", minutes=60 * 24 * 40, legacy=True,
         says=["Raised the Lonehill queue (an older change)"],
         steps=[{"says": "Raise the queue", "command": "/queue simple set *1 max-limit=200M/200M"}],
         risk="low", reversibility=None, reasons=[], approved_by=["Thandi Mokoena"]),
]

GAP_CHECKS = [
    ("kestrel-4471-down", "ask_human",
     [{"required": {"says": "which_circuit_carries_the_school"}, "problem": "contested", "believed": ["KST-4471", "KST-4472"]},
      {"required": {"says": "splice_eta"}, "problem": "stale", "believed": ["16:00"]}],
     "The ticket desk and the router disagree about which circuit carries the school."),
    ("kyalami-s2-degraded", "proceed", [], "Every fact the fix rests on was read in the last ten minutes."),
]


def _posture_fix(
    conn: sqlite3.Connection, device: str
) -> tuple[list[str], list[tuple[str, str, str, dict[str, Any], dict[str, str]]], list[str]]:
    """The first posture finding that can be fixed by turning a service off, planned as a change."""
    menus = device_readings.menus(conn, device)
    rule, _, item, says, _ = next(f for f in native.posture_check(cast("dict[str, Sequence[dict[str, str]]]", menus)) if f[4] == "service_disable")
    row = next(r for r in menus["/ip/service"] if r[".id"] == item)
    step = (f"Disable the {row['name']} service", "/ip/service", item, {"disabled": row.get("disabled", "no")},
            {"disabled": "yes"})
    return [f"Turn off {row['name']} on {device.split(':', 1)[1]}: {rule.replace('_', ' ')}"], [step], [says]


def _insert_change(conn: sqlite3.Connection, c: dict, steps: list, status: str, result: str | None,
                   says: list[str], reasons: list[str], outcome: dict | None) -> None:
    cid = change_id(c["key"])
    planned = clock.ago(minutes=c["minutes"])
    details = dict(c.get("details", {}))
    if c.get("reach"):
        details["reach"] = c["reach"]
    if c.get("target_name"):
        details["target_name"] = c["target_name"]
    device = c.get("device")
    insert(conn, "changes", [dict(
        id=cid, case_id=case_id(c.get("case")), status=status, domain=c.get("domain", "network"), says=json.dumps(says),
        diagnosis=c.get("diagnosis") or says[0], confidence=0.82, device_id=device, target_kind=c.get("target", "device"),
        write_mode="draft" if device in DRAFT_ONLY else "live", steps=json.dumps(steps), risk_class=c["risk"],
        risk_reasons=json.dumps(reasons), reversibility=c.get("reversibility"), approvals_needed=c.get("approvals", 1),
        approvers_only=int(c.get("approvers_only", False)), requested_by=c.get("requested_by"),
        requested_said=c.get("requested_said"), result=result, planned_at=planned, legacy=int(c.get("legacy", False)),
        scenario=json.dumps(c["scenario"]) if "scenario" in c else None, details=json.dumps(details),
        outcome=json.dumps(outcome) if outcome else None,
    )])
    for n, person in enumerate(c.get("approved_by", [])):
        insert(conn, "change_decisions", [dict(change_id=cid, decision="approve", by=person, why=None,
                                               at=clock.ago(minutes=c["minutes"] - 1 - n * 0.1))])
    if c.get("rejected"):
        who, why = c["rejected"]
        insert(conn, "change_decisions", [dict(change_id=cid, decision="reject", by=who, why=why,
                                               at=clock.ago(minutes=c["minutes"] - 2))])
    for n, kind in enumerate(TRAIL.get(status, [])):
        actor = "agent:vivad" if kind == "change_planned" else (
            f"human:{c['approved_by'][0]}" if kind == "change_approved" and c.get("approved_by") else "inlay")
        conn.execute("INSERT INTO change_trail (change_id, kind, actor, at) VALUES (?, ?, ?, ?)",
                     (cid, kind, actor, clock.ago(minutes=max(c["minutes"] - n * 0.5, 0))))
    for other in c.get("waits_for", []):
        insert(conn, "change_waits", [dict(change_id=cid, waits_for=change_id(other))])


def _outcome(c: dict, status: str, steps: list) -> dict | None:
    if status == "drafted":
        return {"drafted": True, "verified": None, "not_read_back": [],
                "reasoning": "Draft mode: recorded with the exact calls, nothing was sent: " + "; ".join(s["command"] for s in steps)}
    if status == "needs_human":
        return {"drafted": False, "verified": False, "not_read_back": list(steps[0]["sets"]), "reasoning": c.get("result")}
    if c.get("verified"):
        return {"drafted": False, "verified": True, "not_read_back": [], "reasoning": c.get("result") or "Applied, read back exactly and verified."}
    return c.get("outcome")


def _lay(conn: sqlite3.Connection) -> None:
    for device, menus in MENUS.items():
        for menu, rows in menus.items():
            device_readings.store(conn, device, menu, rows)
    for device in DRAFT_ONLY:
        conn.execute("UPDATE devices SET write_mode = 'draft' WHERE id = ?", (device,))
    for c in CHANGES:
        says, planned, reasons = c["says"], c["router_steps"], c.get("reasons") or [f"Risk class {c['risk']}."]
        if c.get("posture"):
            says, planned, reasons = _posture_fix(conn, c["posture"])
        status, result = c["status"], c.get("result")
        try:
            steps = [router_step(*s) for s in planned]
        except ValueError as refusal:
            # The command builder refused a value the router would misread: kept as refused, with its words.
            steps = [{"says": s[0], "menu": s[1], "item": s[2], "previous": s[3], "sets": s[4]} for s in planned]
            status, result = "refused", f"The command could not be built: {refusal}"
        _insert_change(conn, c, steps, status, result, says, reasons, _outcome(c, status, steps))
    for c in OTHER_CHANGES:
        _insert_change(conn, c, c["steps"], c["status"], c.get("result"), c["says"], c["reasons"], _outcome(c, c["status"], c["steps"]))
    for key, decision, gaps, why in GAP_CHECKS:
        insert(conn, "gap_checks", [dict(case_id=case_id(key), decision=decision, gaps=json.dumps(gaps), why=why,
                                         checked_at=clock.ago(minutes=5))])


def seed(conn: sqlite3.Connection) -> None:
    # The changes act on the network's devices and fix its cases: those are laid first.
    network.seed(conn)
    work.seed(conn)
    once(conn, "changes", _lay)
