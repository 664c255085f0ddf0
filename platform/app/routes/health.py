"""GET /api/health: what the console's readiness probe reads."""
from __future__ import annotations

from fastapi import APIRouter
from fastapi.responses import JSONResponse

from app import db
from app.state import readiness

router = APIRouter()

VERSION = "0.1.0"


@router.get("/health")
def health() -> JSONResponse:
    # JSONResponse writes compact JSON: "status":"ok" with no blank.
    if readiness.ready:
        return JSONResponse({"status": "ok", "database": "ready", "version": VERSION, "migration": _schema()})
    state = "starting" if readiness.database == "migrating" else "error"
    return JSONResponse({"status": state, "database": readiness.database}, status_code=503)


def _schema() -> str | None:
    """The newest migration applied: the schema the Settings screen shows."""
    try:
        conn = db.connect()
        try:
            name = conn.execute("SELECT MAX(name) FROM schema_migrations").fetchone()[0]
            return name.removesuffix(".sql") if name else None
        finally:
            conn.close()
    except Exception:  # health must answer even when the database cannot be read
        return None
