"""Each router's weak spots: the module's posture check over the menus the platform last read."""
from __future__ import annotations

import sqlite3
from collections.abc import Sequence
from typing import cast

import vostrelane_native as native

from app import device_readings


def findings(conn: sqlite3.Connection, device_id: str) -> list[dict]:
    menus = device_readings.menus(conn, device_id)
    checked = native.posture_check(cast("dict[str, Sequence[dict[str, str]]]", menus))
    return [{"rule": r, "severity": sev, "item": item, "says": says, "fix": fix or None} for r, sev, item, says, fix in checked]


def devices(conn: sqlite3.Connection) -> list[dict]:
    out = []
    for d in conn.execute(
        """SELECT d.id, d.name, d.address, MAX(m.read_at) AS checked_at, COUNT(m.menu) AS menus
           FROM devices d JOIN device_menus m ON m.device_id = d.id GROUP BY d.id ORDER BY d.name"""
    ):
        found = findings(conn, d["id"])
        high = sum(f["severity"] == "high" for f in found)
        if not found:
            says = "Meets the guide"
        else:
            says = f"{len(found)} weak spot{'' if len(found) == 1 else 's'}" + (f", {high} serious" if high else "")
        out.append({"device": d["name"], "device_id": d["id"], "address": d["address"], "says": says, "high": high,
                    "checked_at": d["checked_at"], "read": d["menus"], "findings": found})
    return out
