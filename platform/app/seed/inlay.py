"""The demo ISP's changes: the Vivad's plans in every state a person meets them."""
from __future__ import annotations

import json
import sqlite3

from app import clock
from app.seeding import insert, once, stable_id


def _step(says: str, command: str, inverse: str) -> dict:
    return {"says": says, "command": command, "inverse_command": inverse}


# (key, case key, status, says, device, risk, reversibility, minutes ago, steps)
CHANGES = [
    ("kyalami-s2-channel", "kyalami-s2-degraded", "awaiting_approval",
     ["Move Kyalami sector 2 from 5580 MHz to 5660 MHz, away from the interfering link"],
     "device:kyalami-sector-2", "medium", "R1", 30,
     [_step("Set the sector's frequency to 5660 MHz",
            "/interface/wireless/set [find name=wlan1] frequency=5660",
            "/interface/wireless/set [find name=wlan1] frequency=5580")]),
    ("pretoria-prefer-4472", "kestrel-4471-down", "awaiting_approval",
     ["Prefer KST-4472 for Pretoria East until KST-4471 is spliced"],
     "device:pretoria-edge", "high", "R2", 80,
     [_step("Lower the OSPF cost on the KST-4472 interface",
            "/routing/ospf/interface-template/set [find interfaces=sfp2] cost=5",
            "/routing/ospf/interface-template/set [find interfaces=sfp2] cost=20")]),
    ("fourways-ups-alarm", "fourways-battery", "proposed",
     ["Raise the Fourways UPS low-battery alarm from 20% to 35%"],
     "device:fourways-ups", "low", "R1", 8,
     [_step("Set the low-battery threshold to 35%", "/system/ups/set 0 low-battery=35", "/system/ups/set 0 low-battery=20")]),
    ("sablewire-bfd", "sablewire-loss", "verified",
     ["Turn on BFD towards Sablewire so a failing transit is left within a second"],
     "device:isando-core-1", "medium", "R1", 150,
     [_step("Enable BFD on the Sablewire BGP session", "/routing/bgp/connection/set sablewire use-bfd=yes",
            "/routing/bgp/connection/set sablewire use-bfd=no")]),
    ("cullinan-reroute", "cullinan-fibre", "reverted",
     ["Carry Cullinan over the Pretoria East radio while the fibre is down"],
     "device:pretoria-edge", "high", "R2", 60 * 9,
     [_step("Enable the backup radio interface", "/interface/set wlan-backup disabled=no",
            "/interface/set wlan-backup disabled=yes")]),
    ("waterfall-port-disable", "waterfall-switch-port", "rejected",
     ["Disable the flapping port on the Waterfall switch"],
     "device:waterfall-switch", "critical", "R3", 60 * 5,
     [_step("Disable ether7", "/interface/ethernet/set ether7 disabled=yes", "/interface/ethernet/set ether7 disabled=no")]),
]


def _lay(conn: sqlite3.Connection) -> None:
    for key, case_key, status, says, device, risk, reversibility, minutes, steps in CHANGES:
        change_id = "chg-" + stable_id("change:" + key)[:8]
        insert(conn, "changes", [dict(
            id=change_id, case_id=stable_id("case:" + case_key), status=status, says=json.dumps(says),
            diagnosis=says[0], confidence=0.8, device_id=device, steps=json.dumps(steps), risk_class=risk,
            risk_reasons=json.dumps([f"risk class {risk}"]), reversibility=reversibility,
            planned_at=clock.ago(minutes=minutes),
        )])
        if status in ("approved", "verified", "reverted"):
            insert(conn, "change_decisions", [dict(change_id=change_id, decision="approve", by="Thandi Mokoena",
                                                   why="approved from the decision inbox", at=clock.ago(minutes=minutes - 5))])
        if status == "rejected":
            insert(conn, "change_decisions", [dict(change_id=change_id, decision="reject", by="Sipho Ndaba",
                                                   why="The clinic is on that port.", at=clock.ago(minutes=minutes - 5))])


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "inlay", _lay)
