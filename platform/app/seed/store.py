"""The demo Store: items of the three kinds over the ways they are reached, asks
waiting and decided, and the workspace's storage with its history."""
from __future__ import annotations

import json
import sqlite3

from app import clock
from app.seeding import insert, once

# (id, kind, name, about, way, install_mb, monthly_mb, installed, enabled, needs, refused, in_use_as, licence, class, hint)
ITEMS = [
    ("adapter:mcp", "connector", "A tool with its own MCP server", "Reach an app through the MCP server it offers.",
     "mcp", 0, 0, 1, 1, None, None, ["servicedesk"], None, "unknown", None),
    ("adapter:declared", "connector", "Any tool with an API", "Describe the tool; a definition reads it.",
     "definition", 0, 0, 1, 1, None, None, ["librenms", "zabbix"], None, "unknown", None),
    ("adapter:file", "connector", "A file exported from a tool", "Import what a tool exports.", "file", 0, 2, 0, 0,
     None, None, [], None, "unknown", None),
    ("adapter:webhook", "connector", "Anything that can send JSON", "A webhook address and a token.", "webhook", 0, 40,
     1, 1, None, None, ["alerts-hook", "status-hook"], None, "unknown", None),
    ("adapter:routeros", "connector", "MikroTik routers", "Read routers through their REST API.", "adapter", 0, 120,
     1, 1, None, None, ["routers"], None, "unknown", None),
    ("adapter:snmp", "connector", "Devices by SNMP", "Read switches and radios by SNMP v2c.", "adapter", 0, 60, 1, 1,
     None, None, ["core-snmp"], None, "unknown", None),
    ("adapter:splynx", "connector", "Splynx", "Customers, services and tickets from Splynx.", "adapter", 0, 15, 0, 0,
     None, None, [], None, "unknown", None),
    ("adapter:mailbox", "connector", "A mailbox for suppliers", "Read and answer suppliers' mail.", "adapter", 0, 30,
     0, 0, None, None, [], None, "unknown", None),
    ("definition:zabbix", "connector", "Zabbix", "Problems and hosts from Zabbix.", "definition", 0, 25, 1, 1, None,
     None, ["zabbix"], None, "unknown", None),
    ("definition:prtg", "connector", "PRTG", "Sensor states from PRTG.", "definition", 0, 20, 0, 0, None, None, [],
     None, "unknown", None),
    ("bridge:netbox", "connector", "NetBox", "Sites, racks and addresses through the tool bridge.", "bridge", 0, 5, 0,
     0, None, None, [], "Apache-2.0", "permissive", None),
    ("catalogue:gmail", "connector", "Gmail", "Read a shared mailbox.", "catalogue", 0, 50, 0, 0, None,
     "mail outside the organisation is not read here", [], None, "unknown", None),
    ("catalogue:xero", "connector", "Xero", "Invoices and contacts.", "catalogue", 0, 3, 1, 1, None,
     "finance data stays in the finance tools", ["billing"], None, "unknown", None),
    ("container:pandoc", "tool", "Pandoc with LaTeX", "Writes reports as Word and PDF.", "container", 900, 0, 1, 1,
     None, None, ["reports"], "GPL-2.0-or-later", "copyleft", "pandoc/latex:3.1"),
    ("container:tesseract", "tool", "Tesseract", "Reads the text of scanned pages.", "container", 350, 0, 0, 0, None,
     None, [], "Apache-2.0", "permissive", "tesseractshadow/tesseract4re"),
    ("container:qpdf", "tool", "QPDF", "Repairs and joins PDF files.", "container", 40, 0, 0, 0, None, None, [],
     "Apache-2.0", "permissive", "qpdf/qpdf:11"),
    ("container:oddtool", "tool", "Odd converter", "Converts a vendor's export format.", "container", 120, 0, 0, 0,
     None, None, [], "Vendor terms 2.1", "unknown", "vendor/oddtool:1"),
    ("model:claude", "model", "Claude", "Thinks through cases and drafts answers.", "provider", 0, 0, 1, 1, None, None,
     ["assistant"], None, "unknown", None),
    ("model:local-llama", "model", "A model on your own server", "Runs where your data is.", "self_hosted", 8200, 0,
     1, 1, "its server did not answer the last check", None, [], "Llama 3 Community", "unknown", None),
    ("model:embeddings", "model", "Search embeddings", "Finds similar cases and notes.", "provider", 0, 0, 0, 0, None,
     None, [], None, "unknown", None),
]

CHOSEN = ["adapter:routeros", "definition:zabbix"]

TABLES_MB = {"source_events": 612.0, "cases": 84.5, "changes": 41.2, "things": 22.8, "audit": 150.3}


def _lay(conn: sqlite3.Connection) -> None:
    insert(conn, "store_items", (
        dict(id=i, position=n, kind=k, name=name, about=a, way=w, install_mb=im, monthly_mb=mm, installed=ins,
             enabled=en, needs=nd, refused=rf, in_use_as=json.dumps(use), licence=lc, licence_class=lcl,
             install_hint=h, image=h if w == "container" else None, tried_at=clock.ago(days=9) if ins else None)
        for n, (i, k, name, a, w, im, mm, ins, en, nd, rf, use, lc, lcl, h) in enumerate(ITEMS, 1)
    ))
    insert(conn, "start_choices", (dict(item=i, position=n) for n, i in enumerate(CHOSEN, 1)))
    insert(conn, "store_requests", [
        dict(id=1, item="container:tesseract", what="Tesseract", why="read the scanned supplier invoices",
             by="Sipho Dlamini", at=clock.ago(hours=3)),
        dict(id=2, item="adapter:splynx", what="Splynx", why="see which customers a link carries", by="Lerato Nkosi",
             at=clock.ago(days=6), status="approved", decided_by="Thandi Mokoena", decided_at=clock.ago(days=5)),
    ])
    insert(conn, "storage", [dict(id=1, allocated_mb=10240, ceiling_mb=51200, auto_grow=0)])
    grown = {k: v * 0.9 for k, v in TABLES_MB.items()}
    insert(conn, "storage_measures", [
        dict(id=1, at=clock.ago(days=14), tables_mb=json.dumps(grown), images_mb=1290.0),
        dict(id=2, at=clock.ago(hours=2), tables_mb=json.dumps(TABLES_MB), images_mb=1290.0),
    ])
    insert(conn, "storage_history", [
        dict(id=1, from_mb=5120, to_mb=8192, automatic=1, by=None, why="to fit Pandoc with LaTeX", at=clock.ago(days=40)),
        dict(id=2, from_mb=8192, to_mb=10240, automatic=0, by="Thandi Mokoena", why="a year of logs from 40 routers",
             at=clock.ago(days=12)),
    ])
    insert(conn, "storage_requests", [
        dict(id=1, mb=20480, why="keep two years of syslog", by="Sipho Dlamini", at=clock.ago(hours=20)),
    ])


def seed(conn: sqlite3.Connection) -> None:
    once(conn, "store", _lay)
