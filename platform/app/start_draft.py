"""Drafting a workstation by code from what a person says they do and use: the tools named,
known to the Store or found only by name, lists over what those tools bring, a Home, skills."""
from __future__ import annotations

import re
import sqlite3

# (words that name it, store item or None when only its name is known, name, why)
TOOLS = [
    (("gmail", "email", "e-mail", "mail"), "catalogue:gmail", "Gmail", "You said mail comes in."),
    (("spreadsheet", "excel", "sheet", "csv"), "adapter:file", "A file exported from a tool", "A spreadsheet is read as a file."),
    (("xero",), "catalogue:xero", "Xero", "You named Xero."),
    (("splynx",), "adapter:splynx", "Splynx", "You named Splynx."),
    (("mikrotik", "router", "routers", "routeros"), "adapter:routeros", "MikroTik routers", "You named routers."),
    (("zabbix",), "definition:zabbix", "Zabbix", "You named Zabbix."),
    (("prtg",), "definition:prtg", "PRTG", "You named PRTG."),
    (("netbox",), "bridge:netbox", "NetBox", "You named NetBox."),
    (("snmp", "switch", "switches"), "adapter:snmp", "Devices by SNMP", "Switches and radios answer SNMP."),
    (("webhook", "webhooks"), "adapter:webhook", "Anything that can send JSON", "You said something sends webhooks."),
    (("google calendar", "calendar"), None, "Google Calendar", "You book in a calendar."),
    (("stripe",), None, "Stripe", "You get paid through Stripe."),
    (("slack",), None, "Slack", "You named Slack."),
    (("hubspot",), None, "HubSpot", "You named HubSpot."),
    (("jira",), None, "Jira", "You named Jira."),
    (("quickbooks",), None, "QuickBooks", "You named QuickBooks."),
    (("shopify",), None, "Shopify", "You named Shopify."),
]

NETWORK = {"adapter:routeros", "definition:zabbix", "definition:prtg", "adapter:snmp", "bridge:netbox"}
MONEY = {"catalogue:xero", "adapter:splynx", "find:stripe", "find:quickbooks"}


def _says(text: str, words: tuple[str, ...]) -> bool:
    return any(re.search(rf"\b{re.escape(w)}\b", text) for w in words)


def _slug(name: str) -> str:
    return "find:" + re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


def draft(conn: sqlite3.Connection, said: str) -> dict:
    text = said.casefold()
    items = {r["id"]: r for r in conn.execute("SELECT id, name, refused FROM store_items")}
    tools, dropped, seen = [], [], set()
    for words, item, name, why in TOOLS:
        if not _says(text, words):
            continue
        known = item in items
        tool_id = item if known else _slug(name)
        if tool_id in seen:
            continue
        seen.add(tool_id)
        refused = items[item]["refused"] if known else None
        if refused:
            dropped.append({"what": name, "why": f"Not allowed here: {refused}."})
            continue
        tools.append({"id": tool_id, "name": items[item]["name"] if known else name, "why": why, "ticked": True,
                      "find_out": not known})
    ids = {t["id"] for t in tools}
    views = []
    if ids & MONEY or "paid" in text or "invoice" in text:
        views.append({"id": "customers-who-owe", "name": "Customers who owe", "kind": "customer",
                      "filter": [{"attr": "past_due", "op": ">", "value": "0"}], "layout": "table"})
    if ids & NETWORK:
        views.append({"id": "devices-by-site-drafted", "name": "Devices by site", "kind": "device", "filter": [],
                      "layout": "board", "group": "site"})
    views.append({"id": "customers-with-cases", "name": "Customers with open cases", "kind": "customer",
                  "filter": [{"attr": "open_cases", "op": ">", "value": "0"}], "layout": "table"})
    home = [{"kind": "decisions", "rows": 5}, *({"kind": "view", "view": v["id"], "rows": 5} for v in views[:2]),
            {"kind": "tools", "rows": 8}]
    skills = ["answer-from-records", *(["network-triage"] if ids & NETWORK else []),
              *(["chase-payments"] if views and views[0]["id"] == "customers-who-owe" else [])]
    asks = ["What needs me today?", *(["Who owes me money?"] if views[0]["id"] == "customers-who-owe" else []),
            *(["Which devices are down?"] if ids & NETWORK else [])]
    return {
        "drafted_by": "code",
        "why_code": "Drafted by code from the tools you named: no model was asked.",
        "understanding": None,
        "tools": tools, "views": views, "home": home, "skills": skills, "asks": asks, "dropped": dropped,
    }
