"""Reading JSON that comes from outside: a size cap and a deadline, valid UTF-8,
and the characters a person cannot see removed before anything is kept."""
from __future__ import annotations

import asyncio
import json
from typing import Any

import vostrelane_native as native
from fastapi import HTTPException, Request

MAX_BYTES = 1024 * 1024
READ_SECONDS = 15.0


async def read_body(request: Request, limit: int = MAX_BYTES) -> bytes:
    declared = request.headers.get("content-length", "")
    if declared.isdigit() and int(declared) > limit:
        raise HTTPException(413, "The payload is larger than 1 MiB.")

    async def read() -> bytes:
        body = bytearray()
        async for chunk in request.stream():
            body += chunk
            if len(body) > limit:
                raise HTTPException(413, "The payload is larger than 1 MiB.")
        return bytes(body)

    try:
        return await asyncio.wait_for(read(), READ_SECONDS)
    except asyncio.TimeoutError:
        raise HTTPException(408, "The payload did not arrive in time.") from None


def parse(body: bytes) -> Any:
    try:
        return json.loads(body.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError):
        raise HTTPException(400, "The payload is not JSON.") from None


def clean(payload: Any) -> tuple[Any, int]:
    """The payload without invisible characters, and how many were removed; 422 when
    it is nested too deeply or holds text that is not valid Unicode."""
    try:
        return native.ingress_clean(payload)
    except UnicodeEncodeError:
        raise HTTPException(422, "The payload holds text that is not valid Unicode.") from None
    except ValueError as exc:
        raise HTTPException(422, str(exc)) from None
