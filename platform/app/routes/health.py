"""GET /api/health: what the console's readiness probe reads."""
from __future__ import annotations

from fastapi import APIRouter
from fastapi.responses import JSONResponse

from app.state import readiness

router = APIRouter()

VERSION = "0.1.0"


@router.get("/health")
def health() -> JSONResponse:
    # JSONResponse writes compact JSON: "status":"ok" with no blank.
    if readiness.ready:
        return JSONResponse({"status": "ok", "database": "ready", "version": VERSION})
    state = "starting" if readiness.database == "migrating" else "error"
    return JSONResponse({"status": state, "database": readiness.database}, status_code=503)
