"""Request bodies as the routes see them: size-capped, decoded, and cleaned of invisible characters."""
from __future__ import annotations

import json
from typing import Any

import vostrelane_native as native
from fastapi import HTTPException, Request

MAX_JSON_BYTES = 1 << 20


async def json_body(request: Request) -> dict[str, Any]:
    """A route dependency: the JSON object of the request, with what a person cannot see removed."""
    return await read_json(request, MAX_JSON_BYTES)


async def large_json_body(request: Request) -> dict[str, Any]:
    """As `json_body`, for the few bodies that carry a whole conversation."""
    return await read_json(request, 8 * MAX_JSON_BYTES)


async def read_json(request: Request, cap: int) -> dict[str, Any]:
    raw = bytearray()
    async for chunk in request.stream():
        raw += chunk
        if len(raw) > cap:
            raise HTTPException(413, f"The request is larger than the server reads ({cap >> 20} MB).")
    try:
        payload = json.loads(raw.decode("utf-8")) if raw.strip() else {}
    except (UnicodeDecodeError, json.JSONDecodeError):
        raise HTTPException(400, "The request is not valid JSON.") from None
    if not isinstance(payload, dict):
        raise HTTPException(400, "The request must be a JSON object.")
    try:
        cleaned, _removed = native.ingress_clean(payload)
    except (ValueError, UnicodeEncodeError) as exc:
        raise HTTPException(400, f"The request cannot be read: {exc}.") from None
    return cleaned
