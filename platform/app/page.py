"""Serving the page's build to a browser, under the same content policy as the console."""
from __future__ import annotations

from pathlib import Path

from fastapi import FastAPI
from fastapi.responses import FileResponse, Response
from starlette.staticfiles import StaticFiles

# The bridge origin is the desktop shell's own constant on Windows; a browser
# never talks to it, but the policy stays the one text everywhere.
CONTENT_SECURITY_POLICY = (
    "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost http: https:; "
    "img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
    "script-src 'self'; worker-src 'self' blob:"
)

MEDIA_TYPES = {".js": "text/javascript", ".mjs": "text/javascript", ".glb": "model/gltf-binary"}


class _Assets(StaticFiles):
    def file_response(self, full_path, stat_result, scope, status_code=200):  # type: ignore[override]
        response = super().file_response(full_path, stat_result, scope, status_code)
        suffix = Path(str(full_path)).suffix
        if suffix in MEDIA_TYPES:
            response.headers["content-type"] = MEDIA_TYPES[suffix]
        return response


def mount(app: FastAPI, ui_dir: Path) -> None:
    index = ui_dir / "index.html"

    def page() -> Response:
        if not index.is_file():
            return Response("The page has not been built (make ui).", status_code=404, media_type="text/plain")
        return FileResponse(index, media_type="text/html", headers={"Content-Security-Policy": CONTENT_SECURITY_POLICY})

    app.add_api_route("/", page, methods=["GET"], include_in_schema=False)
    app.add_api_route("/index.html", page, methods=["GET"], include_in_schema=False)
    if ui_dir.is_dir():
        app.mount("/", _Assets(directory=ui_dir, check_dir=False), name="page")
