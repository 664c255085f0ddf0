"""AIs that act for a person: the door an AI app opens (no session), the person's
answer, the grant traded for a token, and the person's own AI connections."""
from __future__ import annotations

from fastapi import APIRouter, Depends, Query, Request
from fastapi.responses import RedirectResponse
from pydantic import BaseModel, Field

from app import ai_grants, audit, clock, db, sessions, workspaces
from app.abilities import require
from app.auth_settings import AuthSettings, auth_settings
from app.routes.auth import refuse
from app.sessions import SessionInfo, require_recent_confirmation, require_session

router = APIRouter(prefix="/auth/ai-connections")

MCP_PATH = "/mcp"


class Answer(BaseModel):
    allow: bool
    days: int = 90


class NewToken(BaseModel):
    label: str = Field(max_length=80)
    days: int = 90


class Trade(BaseModel):
    code: str = Field(max_length=4000)
    redirect_uri: str = Field(max_length=2000)


def _ai_url(request: Request, settings: AuthSettings) -> str:
    return settings.ai_url or str(request.base_url).rstrip("/") + MCP_PATH


def _connection(conn, account_id: int, workspace_id: int | None, label: str, days: int) -> str:
    return sessions.start(
        conn, account_id, workspace_id, "mcp", sessions.Device(user_agent=f"AI: {label}"),
        expires_at=clock.seconds() + days * 86400,
    )


def _days(days: int) -> int:
    if days not in ai_grants.DAY_CHOICES:
        raise refuse(422, "Choose 7, 30, 90 or 365 days.")
    return days


@router.get("/authorize")
def authorize(client_name: str = Query("", max_length=200), redirect_uri: str = Query(..., max_length=2000),
              state: str = Query("", max_length=500)) -> RedirectResponse:
    """Kept ten minutes for the person to answer on the page."""
    with db.connect() as conn:
        try:
            request_id = ai_grants.keep_request(conn, client_name, redirect_uri, state)
        except ai_grants.Refused as exc:
            raise refuse(400, str(exc)) from exc
    return RedirectResponse(f"/#/connect-ai?request={request_id}", status_code=303)


@router.post("/token")
def token(body: Trade, request: Request) -> dict:
    data_dir = request.app.state.settings.data_dir
    with db.connect() as conn:
        conn.execute("BEGIN IMMEDIATE")
        try:
            grant = ai_grants.redeem(conn, data_dir, body.code, body.redirect_uri)
        except ai_grants.Refused as exc:
            conn.execute("ROLLBACK")
            raise refuse(400, str(exc), "invalid_grant") from exc
        account = conn.execute("SELECT id, disabled FROM accounts WHERE username = ?", (grant["username"],)).fetchone()
        if account is None or account["disabled"]:
            conn.execute("ROLLBACK")
            raise refuse(400, "That account cannot connect an AI now.", "invalid_grant")
        rows = workspaces.of_account(conn, account["id"])
        access = _connection(conn, account["id"], rows[0]["id"] if rows else None, grant["client_name"], int(grant["days"]))
        conn.execute("COMMIT")
    return {"access_token": access, "token_type": "Bearer", "expires_in": int(grant["days"]) * 86400}


@router.get("/requests/{request_id}")
def read_request(request_id: str, _: SessionInfo = Depends(require_session)) -> dict:
    with db.connect() as conn:
        row = ai_grants.waiting(conn, request_id)
    if row is None:
        raise refuse(404, "This request has run out or was answered. Sign in from the app again.")
    return {"client_name": row["client_name"], "sends_you_back_to": ai_grants.return_address(row["redirect_uri"])}


@router.post("/requests/{request_id}")
def answer_request(request_id: str, body: Answer, request: Request, session: SessionInfo = Depends(require_session),
                   settings: AuthSettings = Depends(auth_settings)) -> dict:
    with db.connect() as conn:
        if body.allow:
            require_recent_confirmation(session, settings)  # making an AI connection is weighty
            role = workspaces.role_in(conn, session.account_id, session.workspace_id)
            if "use_mcp" not in workspaces.ROLE_ABILITIES.get(role or "", ()):
                raise refuse(403, "Your role may not connect an AI.")
        days = _days(body.days) if body.allow else 0
        conn.execute("BEGIN IMMEDIATE")
        row = ai_grants.waiting(conn, request_id)
        if row is None:
            conn.execute("ROLLBACK")
            raise refuse(404, "This request has run out or was answered. Sign in from the app again.")
        conn.execute("UPDATE ai_requests SET answered_at = ? WHERE id = ?", (clock.seconds(), request_id))
        conn.execute("COMMIT")
    if not body.allow:
        return {"redirect": ai_grants.refusal(row)}
    return {"redirect": ai_grants.grant(request.app.state.settings.data_dir, row, session.username, days)}


@router.get("")
def my_connections(session: SessionInfo = Depends(require_session)) -> list[dict]:
    with db.connect() as conn:
        rows = conn.execute(
            "SELECT id, user_agent, created_at, last_seen_at, expires_at FROM sessions WHERE account_id = ?"
            " AND surface = 'mcp' AND ended_at IS NULL AND expires_at > ? ORDER BY created_at DESC",
            (session.account_id, clock.seconds()),
        ).fetchall()
    return [
        {"id": r["id"], "user_agent": r["user_agent"], "created_at": audit.iso(r["created_at"]),
         "last_seen_at": audit.iso(r["last_seen_at"]), "expires_at": audit.iso(r["expires_at"])}
        for r in rows
    ]


@router.post("", status_code=201, dependencies=[Depends(require("use_mcp"))])
def new_connection(body: NewToken, request: Request, session: SessionInfo = Depends(require_recent_confirmation),
                   settings: AuthSettings = Depends(auth_settings)) -> dict:
    label = body.label.strip()
    if len(label) < 2:
        raise refuse(422, "Name the AI in 2 characters or more.")
    with db.connect() as conn:
        access = _connection(conn, session.account_id, session.workspace_id, label, _days(body.days))
    return {"label": label, "url": _ai_url(request, settings), "token": access}
