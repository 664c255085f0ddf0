"""The FastAPI application: every routes module under /api, errors as {"detail": ...}, the page.

Requests that name another server are refused first (host_check). Failures that
bad input or a busy database cause in any route answer as refusals, not as 500."""
from __future__ import annotations

import importlib
import logging
import pkgutil
import sqlite3

from fastapi import FastAPI, Request
from fastapi.exceptions import RequestValidationError
from fastapi.middleware.cors import CORSMiddleware
from fastapi.responses import JSONResponse
from starlette.exceptions import HTTPException as StarletteHTTPException

from app import db, page, routes
from app.event_intake import EventIntake
from app.host_check import HostCheck
from app.limits import RequestLimits
from app.settings import Settings

log = logging.getLogger("vostrelane.server")


def _route_modules():
    for info in sorted(pkgutil.iter_modules(routes.__path__), key=lambda m: m.name):
        yield importlib.import_module(f"{routes.__name__}.{info.name}")


def create_app(settings: Settings) -> FastAPI:
    app = FastAPI(title="Vostrelane platform", docs_url=None, redoc_url=None, openapi_url="/api/openapi.json")
    app.state.settings = settings
    app.state.intake = EventIntake()  # receiving sources' events, kept by one writer
    # Inside CORS, so that a refusal of an oversized body still reaches the console's page.
    app.add_middleware(RequestLimits)
    app.add_middleware(
        CORSMiddleware,
        allow_origins=[settings.console_origin],
        allow_methods=["*"],
        allow_headers=["Authorization", "Content-Type", "X-Vostrelane-Surface", "X-File-Name"],
    )
    app.add_middleware(HostCheck, server_names=settings.server_names)  # outermost: before anything answers

    for module in _route_modules():
        if hasattr(module, "router"):
            app.include_router(module.router, prefix="/api")

    @app.exception_handler(StarletteHTTPException)
    async def http_error(_: Request, exc: StarletteHTTPException) -> JSONResponse:
        return JSONResponse({"detail": exc.detail}, status_code=exc.status_code, headers=exc.headers)

    @app.exception_handler(RequestValidationError)
    async def invalid_request(_: Request, exc: RequestValidationError) -> JSONResponse:
        first = exc.errors()[0] if exc.errors() else {}
        where = ".".join(str(p) for p in first.get("loc", ()) if p != "body")
        message = f"{where}: {first.get('msg', 'invalid')}" if where else first.get("msg", "The request is not valid.")
        return JSONResponse({"detail": {"message": message, "code": "invalid_request"}}, status_code=422)

    @app.exception_handler(UnicodeEncodeError)
    async def broken_text(_: Request, exc: UnicodeEncodeError) -> JSONResponse:
        # JSON can carry a lone surrogate, which no text store or hash can take.
        return JSONResponse({"detail": "The request holds a broken character (a lone surrogate)."}, status_code=400)

    @app.exception_handler(OverflowError)
    async def number_too_large(_: Request, exc: OverflowError) -> JSONResponse:
        return JSONResponse({"detail": "A number in the request is too large."}, status_code=422)

    @app.exception_handler(sqlite3.OperationalError)
    async def database_refused(request: Request, exc: sqlite3.OperationalError) -> JSONResponse:
        if db.is_busy(exc):
            log.warning("database busy: %s %s", request.method, request.url.path)
            return JSONResponse(
                {"detail": "The database is busy. Try again in a moment."}, status_code=503, headers={"Retry-After": "2"}
            )
        if "too many SQL variables" in str(exc):
            return JSONResponse({"detail": "The request names too many items at once."}, status_code=422)
        return await internal_error(request, exc)

    @app.exception_handler(Exception)
    async def internal_error(_: Request, exc: Exception) -> JSONResponse:
        log.exception("unhandled error", exc_info=exc)
        return JSONResponse({"detail": "The server could not do this."}, status_code=500)

    page.mount(app, settings.ui_dir)
    return app
