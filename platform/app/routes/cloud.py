"""The cloud space: its overview, requests that plan a setup's change, and accounts kept sealed."""
from __future__ import annotations

import json
import re
import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Request
from pydantic import BaseModel, Field

from app import change_drafts, clock, cloud_plans, cloud_view, platform_key
from app.abilities import require
from app.access import Viewer, viewer
from app.cloud_forms import PROVIDERS, Refused, check_form, check_name, same_provider
from app.db import connection, immediate

router = APIRouter()

VARIABLES = {
    "aws": ("AWS_ACCESS_KEY_ID", "AWS_SECRET_ACCESS_KEY"),
    "azure": ("ARM_TENANT_ID", "ARM_SUBSCRIPTION_ID", "ARM_CLIENT_ID", "ARM_CLIENT_SECRET"),
}
REGION = re.compile(r"[a-z]{2}(-[a-z]+)+-[0-9]{1,2}")


class CloudRequest(BaseModel):
    said: str = Field("", max_length=2000)
    workspace: str = Field(max_length=64)
    template: str = Field(max_length=200)
    form: dict = Field(default_factory=dict)
    account: str | None = Field(None, max_length=64)
    undo_drift: bool = False


class Account(BaseModel):
    name: str = Field(max_length=64)
    provider: str = Field(max_length=20)
    variables: dict[str, str]
    why: str = Field(max_length=2000)
    discover: bool = True
    regions: list[str] = Field(default_factory=list, max_length=30)


@router.get("/cloud/overview")
def overview(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return cloud_view.overview(conn)


def _refused(refusal: Refused) -> HTTPException:
    return HTTPException(400, str(refusal))


class _Planned:
    """What a request asks for, checked against the template, the setup and the account."""

    def __init__(self, conn: sqlite3.Connection, body: CloudRequest):
        self.workspace = check_name(body.workspace, "setup's name")
        template = conn.execute("SELECT * FROM cloud_templates WHERE id = ?", (body.template,)).fetchone()
        if template is None:
            raise Refused("No such template.")
        self.template = template
        setup = conn.execute("SELECT * FROM cloud_setups WHERE workspace = ?", (self.workspace,)).fetchone()
        if setup is not None and setup["template"] != template["id"]:
            raise Refused(f"{self.workspace} is made from another template.")
        self.setup = setup
        self.before = json.loads(setup["form"]) if setup is not None and setup["form"] else None
        if body.undo_drift:
            if setup is None or not setup["drift_says"] or self.before is None:
                raise Refused(f"{self.workspace} has not been changed by hand, so there is nothing to put back.")
            self.form = self.before
        else:
            self.form = check_form(json.loads(template["fields"]), body.form)
            if self.before is not None and self.form == self.before:
                raise Refused("These are its settings already: nothing would change.")
        self.account = self._account(conn, body.account)

    def _account(self, conn: sqlite3.Connection, given: str | None) -> str | None:
        provider = self.template["provider"]
        name = (given or "").strip() or None
        if provider is None:
            if name:
                raise Refused("This template needs no cloud account.")
            return None
        if self.setup is not None and self.setup["account"] and name != self.setup["account"]:
            raise Refused(f"{self.workspace} stays in its account {self.setup['account']}.")
        if name is None:
            raise Refused("Choose the cloud account to set it up in.")
        row = conn.execute("SELECT provider FROM cloud_accounts WHERE name = ?", (name,)).fetchone()
        if row is None:
            raise Refused("No such cloud account.")
        if not same_provider(row["provider"], provider):
            raise Refused(f"{name} is not an account of {cloud_plans.PROVIDER_NAMES.get(provider, provider)}.")
        return name


def _draft(p: _Planned, body: CloudRequest, who: str | None) -> change_drafts.Draft:
    label, ws = p.template["label"], p.workspace
    resources = json.loads(p.template["resources"])
    changes = cloud_plans.resource_changes(resources, ws, p.before, p.form)
    risk, reversibility, reasons = cloud_plans.classed(changes)
    if body.undo_drift:
        says = f"Put {ws} back as the platform made it"
    elif p.before is None:
        says = f"Set up {label} as {ws}"
    else:
        says = f"Change the settings of {ws}"
    provider = p.template["provider"]
    return change_drafts.Draft(
        domain="cloud", says=[says], steps=cloud_plans.steps(changes, label, ws), risk=risk, reasons=reasons,
        reversibility=reversibility, target_kind="cloud", requested_by=who,
        requested_said=body.said.strip() or f"{label}: {ws}",
        details={"target_name": ws, "reach": {
            "says": f"The resources of {ws}.", "by_kind": {"resource": len(changes)},
            "tools": [cloud_plans.PROVIDER_NAMES.get(provider, provider)] if provider else []}},
    )


@router.post("/cloud/requests", dependencies=[Depends(require("request_change"))])
def request_change(body: CloudRequest, conn: sqlite3.Connection = Depends(connection),
                   who: Viewer = Depends(viewer)) -> dict:
    with immediate(conn):
        try:
            planned = _Planned(conn, body)
        except Refused as refusal:
            raise _refused(refusal) from None
        waiting = conn.execute(
            "SELECT 1 FROM cloud_changes cc JOIN changes ch ON ch.id = cc.change_id"
            " WHERE cc.workspace = ? AND ch.status IN ('proposed', 'awaiting_approval')", (planned.workspace,)).fetchone()
        if waiting:
            raise HTTPException(409, f"{planned.workspace} already waits for its change to be decided.")
        draft = _draft(planned, body, who.name)
        if planned.setup is None:
            conn.execute("INSERT INTO cloud_setups (workspace, template, account) VALUES (?, ?, ?)",
                         (planned.workspace, planned.template["id"], planned.account))
        change_id = change_drafts.plan(conn, draft)
        conn.execute("INSERT INTO cloud_changes (change_id, workspace, template, form, undo_drift) VALUES (?, ?, ?, ?, ?)",
                     (change_id, planned.workspace, planned.template["id"], json.dumps(planned.form), int(body.undo_drift)))
    return {"change_id": change_id}


def _variables(provider: str, given: dict[str, str]) -> dict[str, str]:
    wanted = VARIABLES[provider]
    unknown = sorted(set(given) - set(wanted))
    if unknown:
        raise Refused(f"{', '.join(unknown)} is not a credential of this cloud.")
    out = {}
    for name in wanted:
        value = (given.get(name) or "").strip()
        if not value or len(value) > 4096 or any(ord(ch) < 32 or ord(ch) == 127 for ch in value):
            raise Refused(f"{name} is needed, on one line.")
        out[name] = value
    return out


@router.post("/cloud/accounts", dependencies=[Depends(require("change_policy"))])
def keep_account(body: Account, request: Request, conn: sqlite3.Connection = Depends(connection),
                 who: Viewer = Depends(viewer)) -> dict:
    try:
        name = check_name(body.name, "account's name")
        provider = PROVIDERS.get(body.provider)
        if provider is None:
            raise Refused("Choose AWS or Azure.")
        variables = _variables(provider, body.variables)
        why = body.why.strip()
        if len(why) < 3:
            raise Refused("Say why, in at least 3 characters.")
        regions = [r.strip() for r in body.regions if r.strip()]
        bad = [r for r in regions if not REGION.fullmatch(r)]
        if bad:
            raise Refused(f"{bad[0]} is not a region name.")
    except Refused as refusal:
        raise _refused(refusal) from None
    if conn.execute("SELECT 1 FROM cloud_accounts WHERE name = ?", (name,)).fetchone():
        raise HTTPException(409, f"An account named {name} is kept already.")
    sealed = platform_key.seal(request.app.state.settings.data_dir, json.dumps(variables).encode("utf-8"),
                               f"cloud-account:{name}".encode("utf-8"))
    conn.execute(
        "INSERT INTO cloud_accounts (name, provider, variables, sealed, discover, regions, kept_by, why, kept_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        (name, provider, json.dumps(list(variables)), sealed, int(body.discover),
         json.dumps(regions if provider == "aws" else []), who.name, why, clock.iso(clock.now())),
    )
    return {"name": name, "provider": provider, "variables": list(variables), "discover": body.discover}
