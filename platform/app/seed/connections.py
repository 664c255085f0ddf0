"""The demo world's connections: a source in every standing, definitions with
versions waiting and declined, the servicedesk app's tools, the programs."""
from __future__ import annotations

import hashlib
import json
import sqlite3

from app import clock, definitions
from app.seed import network
from app.seeding import insert, once

# (name, label, kind, enabled, on_trial, health, config, events in the last hour)
SOURCES = [
    ("core-snmp", "Core switches by SNMP", "snmp", 1, 0, "degraded", {"targets": [{"address": "10.255.0.2"}], "version": "2c"}, 0),
    ("old-snmp", "Old radio masts", "snmp", 0, 0, "failing", {"targets": [{"address": "10.255.9.1"}], "version": "2c"}, 0),
    ("alerts-hook", "Alert webhook", "webhook", 1, 0, "never_synced", {}, 6),
    ("status-hook", "Status page hook", "webhook", 1, 0, "never_synced", {}, 0),
    ("librenms", "LibreNMS", "declared", 1, 1, "failing", {"base_url": "https://10.20.0.7"}, 0),
    ("zabbix", "Zabbix", "declared", 1, 0, "ok", {"base_url": "https://10.20.0.8"}, 0),
    ("servicedesk", "Service desk", "mcp", 1, 0, "ok", {"url": "https://10.20.0.5/mcp", "server": "servicedesk"}, 0),
]

# How the world's older sources stand now.
HEALTH = {"routers": "ok", "radios": "degraded", "tickets": "failing", "billing": "never_synced"}


def _definition(id_: str, name: str, space: str, base_url: str, requests: list, makes: list) -> dict:
    return {"id": id_, "name": name, "space": space, "base_url": base_url, "requests": requests, "makes": makes}


def _get(path: str, says: str, for_: str, method: str = "GET") -> dict:
    return {"method": method, "path": path, "says": says, "for": for_}


ZABBIX_V1 = _definition(
    "zabbix", "Zabbix", "network", "https://10.20.0.8",
    [_get("/api_jsonrpc.php", "problem.get", "the open problems", "POST")],
    [{"stream": "problems", "what": "alarm", "aliases": [], "facts": ["severity"]}],
)
ZABBIX_V2 = {**ZABBIX_V1, "requests": [*ZABBIX_V1["requests"], _get("/api_jsonrpc.php", "host.get", "the hosts", "POST")],
             "makes": [*ZABBIX_V1["makes"], {"stream": "hosts", "what": "device", "aliases": ["host"], "facts": ["ip"]}]}
PRTG_V1 = _definition(
    "prtg", "PRTG", "network", "https://10.20.0.9",
    [_get("/api/table.json", "content=sensors", "the sensors and their states")],
    [{"stream": "sensors", "what": "alarm", "aliases": [], "facts": ["status"]}],
)
PRTG_V2 = {**PRTG_V1, "requests": [_get("//169.254.169.254/latest/meta-data", "metadata", "an escape")]}
LIBRENMS_V1 = _definition(
    "librenms", "LibreNMS", "network", "https://10.20.0.7",
    [_get("/api/v0/devices", "list devices", "the devices"), _get("/api/v0/alerts", "list alerts", "the open alerts")],
    [{"stream": "devices", "what": "device", "aliases": ["hostname", "sysName"], "facts": ["os", "hardware"]},
     {"stream": "alerts", "what": "alarm", "aliases": [], "facts": ["severity"]}],
)

LIBRENMS_TRIAL = {
    "devices": {"records": 38, "problems": [], "made": [
        {"kind": "device", "name": "mdr-pop-r1", "aliases": ["10.255.1.1"], "facts": {"os": "routeros"}}]},
    "alerts": {"records": 4, "problems": ["severity \"warning\" is not mapped to the alarm model"], "made": [
        {"kind": "alarm", "alarm": {"host": "mdr-pop-r1", "text": "Port down", "severity": "not mapped: warning"}}]},
}

# (adapter, name, about, space, built_in, tested_against, [(version, status, definition, note, trial)])
ADAPTERS = [
    ("zabbix", "Zabbix", "Problems and hosts from Zabbix's JSON-RPC API.", "network", 1, "Zabbix 6.4",
     [(1, "approved", ZABBIX_V1, "first version", {"problems": {"records": 12, "problems": []}}),
      (2, "proposed", ZABBIX_V2, "reads hosts too", {})]),
    ("prtg", "PRTG", "Sensor states from PRTG.", "network", 1, "PRTG 23",
     [(1, "approved", PRTG_V1, "first version", {"sensors": {"records": 210, "problems": []}}),
      (2, "rejected", PRTG_V2, "a path leaving the tool", {})]),
    ("librenms", "LibreNMS", "Devices and alerts from LibreNMS.", "network", 0, None,
     [(1, "proposed", LIBRENMS_V1, "drafted from the documentation", LIBRENMS_TRIAL)]),
]

# The servicedesk app's tools: (tool, description, args, required, read_only, blocked, class, changed, extra)
TOOLS = [
    ("list_tickets", "Lists the open tickets.", ["status"], [], 1, None, "R0", False,
     {"read_map": {"args": {}, "list": "tickets", "key": "id",
                   "entity": {"kind": "asset", "name": "subject", "aliases": [{"path": "subject", "kind": "name"}]}}}),
    ("get_ticket", "Reads one ticket.", ["id"], ["id"], 1, None, None, False, {}),
    ("create_ticket", "Opens a ticket.", ["subject", "body"], ["subject"], 0, None, "R1", False,
     {"object": "ticket", "inverse": {"tool": "close_ticket", "args": {"id": "{id}"}},
      "verify": {"tool": "get_ticket", "args": {"id": "{id}"}, "expect": {"status": "open"}}}),
    ("close_ticket", "Closes a ticket.", ["id"], ["id"], 0, None, "R2", False, {"object": "ticket"}),
    ("delete_ticket", "Deletes a ticket for good.", ["id"], ["id"], 0, None, "R3", False, {"object": "ticket"}),
    ("tickets/assign", "Assigns a ticket to a person.", ["id", "person"], ["id", "person"], 0, None, "R2", True,
     {"object": "ticket"}),
    ("export_all", "Exports everything.", ["format"], [], 0, "its arguments could not be read", None, False, {}),
]

PROGRAMS = [
    ("pandoc", "GPL-2.0-or-later", "documents", "Turns Markdown into Word and PDF documents.", "apt-get install pandoc", 1),
    ("qpdf", "Apache-2.0", "PDF files", "Reads, repairs and joins PDF files.", "apt-get install qpdf", 1),
    ("tesseract", "Apache-2.0", "scanned papers", "Reads the text of scanned pages.", "apt-get install tesseract-ocr", 0),
    ("libreoffice", "MPL-2.0", "office files", "Converts spreadsheets and documents.", "apt-get install libreoffice-core", 0),
]


def _lay(conn: sqlite3.Connection) -> None:
    for name, health in HEALTH.items():
        conn.execute(
            "UPDATE sources SET health = ?, last_success_at = CASE WHEN ? IN ('ok', 'degraded') THEN ? END,"
            " last_error = CASE WHEN ? = 'failing' THEN 'it did not answer within 10 seconds' END WHERE name = ?",
            (health, health, clock.ago(minutes=2), health, name),
        )
    conn.execute("UPDATE sources SET write_mode = 'draft' WHERE name = 'tickets'")
    for a, name, about, space, built_in, tested, versions in ADAPTERS:
        insert(conn, "adapters", [dict(id=a, name=name, about=about, space=space, built_in=built_in, tested_against=tested)])
        for version, status, definition, note, trial in versions:
            decided = status != "proposed"
            insert(conn, "adapter_versions", [dict(
                adapter=a, version=version, status=status, definition=json.dumps(definition),
                hash=definitions.definition_hash(definition), note=note, proposed_by="Sipho Dlamini",
                proposed_at=clock.ago(days=30 - version), decided_by="Thandi Mokoena" if decided else None,
                decided_at=clock.ago(days=29 - version) if decided else None,
                why="read against our own Zabbix" if decided else None, trial=json.dumps(trial))])
    for name, label, kind, enabled, on_trial, health, config, per_hour in SOURCES:
        definition = {"librenms": ("librenms", 1), "zabbix": ("zabbix", 1)}.get(name, (None, None))
        insert(conn, "sources", [dict(
            name=name, label=label, kind=kind, attached_at=clock.ago(days=20), enabled=enabled, on_trial=on_trial,
            health=health, config=json.dumps(config), definition_id=definition[0], definition_version=definition[1],
            write_mode="draft" if kind == "mcp" else "read_only",
            last_success_at=clock.ago(minutes=5) if health in ("ok", "degraded") else None,
            last_error="it did not answer within 10 seconds" if health == "failing" else None,
            # A secret nobody holds: the demo's webhooks answer only to tokens of new connections.
            webhook_secret_hash=hashlib.sha256(f"demo:{name}".encode()).digest() if kind == "webhook" else None)])
        conn.executemany(
            "INSERT INTO source_events (source, at, payload) VALUES (?, ?, ?)",
            [(name, clock.ago(minutes=5 + 9 * i), json.dumps({"alert": f"demo {i}"})) for i in range(per_hour)],
        )
    for tool, description, args, required, read_only, blocked, klass, changed, extra in TOOLS:
        digest = definitions.tool_hash(tool, description, args, required)
        insert(conn, "mcp_tools", [dict(
            connector="servicedesk", tool=tool, description=description, args=json.dumps(args),
            required=json.dumps(required), read_only=read_only, blocked=blocked, definition_hash=digest,
            decided_hash=(("0" * 64) if changed else digest) if klass else None, klass=klass,
            object=extra.get("object"),
            inverse=json.dumps(extra["inverse"]) if "inverse" in extra else None,
            verify=json.dumps(extra["verify"]) if "verify" in extra else None,
            read_map=json.dumps(extra["read_map"]) if "read_map" in extra else None,
            decided_by="Thandi Mokoena" if klass else None, why="decided in Connections" if klass else None)])
    insert(conn, "programs", (dict(name=n, licence=lc, for_what=f, does=d, install=i, installed=ins)
                              for n, lc, f, d, i, ins in PROGRAMS))


def seed(conn: sqlite3.Connection) -> None:
    network.seed(conn)  # the world's first sources are laid there
    once(conn, "connections", _lay)
