"""The Dedurar's policy: GET and POST /api/console/settings.

A change is recorded with the person and reason; one that reaches customers
is weighty and asks a signed-in person to confirm it is them first."""
from __future__ import annotations

from typing import Any

from fastapi import APIRouter, Depends, HTTPException, Request
from pydantic import BaseModel, Field

from app import audit, db, policy
from app.abilities import require
from app.access import Viewer, viewer
from app.auth_settings import AuthSettings, auth_settings
from app.routes import autonomy
from app.sessions import current_session, require_recent_confirmation

router = APIRouter()


class PolicyChange(BaseModel):
    key: str = Field(max_length=80)
    value: Any
    by: str | None = None
    why: str = Field(max_length=300)


@router.get("/console/settings")
def settings(_: Viewer = Depends(viewer)) -> list[dict]:
    with db.connect() as conn:
        return policy.current(conn)


@router.post("/console/settings", dependencies=[Depends(require("change_setting"))])
def change_setting(body: PolicyChange, request: Request, who: Viewer = Depends(viewer),
                   auth: AuthSettings = Depends(auth_settings)) -> dict:
    # One address for every setting: a background agent's switch, or the Dedurar's policy.
    with db.connect() as conn:
        if autonomy.is_agent_setting(conn, body.key):
            agent = autonomy.Setting(key=body.key, value=str(body.value), why=body.why, by=body.by)
            return autonomy.switch(agent, request, conn)
    setting = policy.BY_KEY.get(body.key)
    if setting is None:
        raise HTTPException(404, f"There is no setting {body.key!r}.")
    why = body.why.strip()
    if len(why) < 3:
        raise HTTPException(422, "Say why in 3 characters or more.")
    session = current_session(request)
    person = who.name or (body.by or "").strip()[:120]
    if not person:
        raise HTTPException(400, "Say who you are first: sign in, or give your name.")
    if session is not None and setting.sensitive:
        require_recent_confirmation(session, auth)
    with db.connect() as conn:
        try:
            policy.change(conn, setting.key, body.value, person, why)
        except policy.Refused as exc:
            raise HTTPException(422, str(exc)) from exc
        audit.record(conn, "policy_changed", actor=f"human:{person}", workspace_id=session.workspace_id if session else None,
                     why=f"{setting.label}: {why}", address=request.client.host if request.client else None)
        return next(s for s in policy.current(conn) if s["key"] == setting.key)
