"""POST /api/files, GET and DELETE /api/files/{file}: attachments, for the person who uploaded them."""
from __future__ import annotations

import sqlite3
from urllib.parse import quote, unquote

import vostrelane_native as native
from fastapi import APIRouter, Depends, HTTPException, Request, Response

from app.access import Viewer, viewer
from app.db import connection
from app.files_store import MAX_FILE_BYTES, Refused, keep, load

router = APIRouter()


def _owner(who: Viewer) -> str:
    if not who.name:
        raise HTTPException(403, "Say who you are first: a file belongs to the person who attached it.")
    return who.name


@router.post("/files", status_code=201)
async def upload(request: Request, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    owner = _owner(who)
    declared = request.headers.get("content-length")
    if declared and declared.isdigit() and int(declared) > MAX_FILE_BYTES:
        raise HTTPException(413, "A file is at most 10 MB.")
    data = bytearray()
    async for chunk in request.stream():
        data += chunk
        if len(data) > MAX_FILE_BYTES:
            raise HTTPException(413, "A file is at most 10 MB.")
    name, _ = native.ingress_clean_text(unquote(request.headers.get("x-file-name") or ""))
    name = name.replace("/", "_").replace("\\", "_").strip()[:200] or "attachment"
    try:
        stored = keep(conn, request.app.state.settings, owner, name, bytes(data))
    except Refused as exc:
        raise HTTPException(415, str(exc)) from None
    return stored.record()


@router.get("/files/{file_id}")
def download(file_id: str, request: Request, conn: sqlite3.Connection = Depends(connection),
             who: Viewer = Depends(viewer)) -> Response:
    found = load(conn, request.app.state.settings, _owner(who), file_id)
    if found is None:
        raise HTTPException(404, "No such file is yours.")
    stored, data = found
    return Response(data, media_type=stored.media_type, headers={
        "X-Content-Type-Options": "nosniff",
        "Content-Disposition": f"inline; filename*=UTF-8''{quote(stored.name)}",
        "Cache-Control": "private, no-store",
    })


@router.delete("/files/{file_id}")
def remove(file_id: str, conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    if not conn.execute("DELETE FROM files WHERE id = ? AND owner = ?", (file_id, _owner(who))).rowcount:
        raise HTTPException(404, "No such file is yours.")
    return {"removed": file_id}
