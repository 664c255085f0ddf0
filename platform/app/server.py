"""The FastAPI application: every routes module under /api, errors as {"detail": ...}, the page."""
from __future__ import annotations

import importlib
import logging
import pkgutil

from fastapi import FastAPI, Request
from fastapi.exceptions import RequestValidationError
from fastapi.middleware.cors import CORSMiddleware
from fastapi.responses import JSONResponse
from starlette.exceptions import HTTPException as StarletteHTTPException

from app import page, routes
from app.settings import Settings

log = logging.getLogger("vostrelane.server")


def _route_modules():
    for info in sorted(pkgutil.iter_modules(routes.__path__), key=lambda m: m.name):
        yield importlib.import_module(f"{routes.__name__}.{info.name}")


def create_app(settings: Settings) -> FastAPI:
    app = FastAPI(title="Vostrelane platform", docs_url=None, redoc_url=None, openapi_url="/api/openapi.json")
    app.state.settings = settings
    app.add_middleware(
        CORSMiddleware,
        allow_origins=[settings.console_origin],
        allow_methods=["*"],
        allow_headers=["Authorization", "Content-Type", "X-Vostrelane-Surface", "X-File-Name"],
    )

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

    @app.exception_handler(Exception)
    async def internal_error(_: Request, exc: Exception) -> JSONResponse:
        log.exception("unhandled error", exc_info=exc)
        return JSONResponse({"detail": "The server could not do this."}, status_code=500)

    page.mount(app, settings.ui_dir)
    return app
