"""Limits on what a request may bring: body size, JSON nesting, header size, time.

The body is read here, before any route sees it, and reading stops at the
limit: a request that announces or sends more is refused with 413, JSON nested
deeper than the module accepts with 422, a body that stalls with 408."""
from __future__ import annotations

import asyncio
import json
from typing import Any, Awaitable, Callable

Scope = dict[str, Any]
Message = dict[str, Any]
Receive = Callable[[], Awaitable[Message]]
Send = Callable[[Message], Awaitable[None]]
ASGIApp = Callable[[Scope, Receive, Send], Awaitable[None]]

JSON_BODY_BYTES = 1024 * 1024  # 1 MiB
UPLOAD_BODY_BYTES = 10 * 1000 * 1000  # the screens' 10 MB
MAX_JSON_DEPTH = 64
BODY_SECONDS = 30.0
HEADER_BYTES = 16 * 1024
HEADER_COUNT = 100

# Passed to uvicorn: headers that trickle in may buffer at most 16 KiB, and an
# idle kept-alive connection closes after a few seconds. h11 parses headers
# that arrive at once whatever their size, so the middleware checks them too.
UVICORN_OPTIONS: dict[str, Any] = {
    "http": "h11",
    "h11_max_incomplete_event_size": 16 * 1024,
    "timeout_keep_alive": 5,
    "limit_concurrency": 512,
}

_UPLOAD_TYPES = ("multipart/form-data", "application/octet-stream")


def _limit_for(content_type: str) -> int:
    return UPLOAD_BODY_BYTES if content_type.startswith(_UPLOAD_TYPES) else JSON_BODY_BYTES


def _is_json(content_type: str) -> bool:
    media = content_type.split(";", 1)[0].strip()
    return media == "application/json" or media.endswith("+json") or media == ""


def json_depth(body: bytes) -> int:
    """The deepest nesting of arrays and objects, counted without parsing."""
    depth = deepest = 0
    in_string = escaped = False
    for byte in body:
        if in_string:
            if escaped:
                escaped = False
            elif byte == 0x5C:  # backslash
                escaped = True
            elif byte == 0x22:
                in_string = False
        elif byte == 0x22:
            in_string = True
        elif byte in (0x5B, 0x7B):
            depth += 1
            if depth > deepest:
                deepest = depth
                if deepest > MAX_JSON_DEPTH:
                    return deepest
        elif byte in (0x5D, 0x7D):
            depth -= 1
    return deepest


def too_deep(body: bytes) -> bool:
    # Nesting is at most the number of opening brackets (those inside strings only
    # add to it), so most bodies are settled without walking them byte by byte.
    if body.count(b"[") + body.count(b"{") <= MAX_JSON_DEPTH:
        return False
    return json_depth(body) > MAX_JSON_DEPTH


async def _refuse(send: Send, status: int, message: str, code: str) -> None:
    body = json.dumps({"detail": {"message": message, "code": code}}).encode()
    await send(
        {
            "type": "http.response.start",
            "status": status,
            "headers": [(b"content-type", b"application/json"), (b"content-length", str(len(body)).encode()),
                        (b"connection", b"close")],
        }
    )
    await send({"type": "http.response.body", "body": body})


class RequestLimits:
    """ASGI middleware: reads each request body within its limits, then hands it on."""

    def __init__(self, app: ASGIApp) -> None:
        self.app = app

    async def __call__(self, scope: Scope, receive: Receive, send: Send) -> None:
        if scope["type"] != "http":
            await self.app(scope, receive, send)
            return
        raw_headers = scope["headers"]
        if len(raw_headers) > HEADER_COUNT or sum(len(k) + len(v) + 4 for k, v in raw_headers) > HEADER_BYTES:
            await _refuse(send, 431, "The request's headers are too large.", "headers_too_large")
            return
        if scope["method"] in ("GET", "HEAD", "OPTIONS"):
            await self.app(scope, receive, send)
            return
        headers = dict(raw_headers)
        content_type = headers.get(b"content-type", b"").decode("latin-1").lower()
        limit = _limit_for(content_type)
        too_large = f"The request is too large: at most {_size(limit)} is accepted here."
        announced = headers.get(b"content-length")
        if announced is not None:
            try:
                length = int(announced)
            except ValueError:
                await _refuse(send, 400, "The request's length is not a number.", "bad_length")
                return
            if length > limit:
                await _refuse(send, 413, too_large, "too_large")
                return

        chunks: list[bytes] = []
        size = 0
        more = True
        while more:
            try:
                message = await asyncio.wait_for(receive(), BODY_SECONDS)
            except asyncio.TimeoutError:
                await _refuse(send, 408, "The request's body did not arrive in time.", "too_slow")
                return
            if message["type"] == "http.disconnect":
                return
            chunk = message.get("body", b"")
            size += len(chunk)
            if size > limit:
                await _refuse(send, 413, too_large, "too_large")
                return
            chunks.append(chunk)
            more = message.get("more_body", False)
        body = b"".join(chunks)

        if _is_json(content_type) and too_deep(body):
            await _refuse(send, 422, f"The request is nested deeper than {MAX_JSON_DEPTH} levels.", "too_deep")
            return

        delivered = False

        async def replay() -> Message:
            nonlocal delivered
            if not delivered:
                delivered = True
                return {"type": "http.request", "body": body, "more_body": False}
            return await receive()

        await self.app(scope, replay, send)


def _size(limit: int) -> str:
    return f"{limit // (1024 * 1024)} MiB" if limit == JSON_BODY_BYTES else f"{limit // 1000 // 1000} MB"
