"""Every request must name this server in its Host header.

A web page can point a name of its own at 127.0.0.1 (DNS rebinding) and then
talk to a platform on this computer as if it were its own site; its requests
still carry that name. This computer's own names always pass (the module
decides which those are); a served server lists the names it answers to."""
from __future__ import annotations

import json
from collections.abc import Iterable

import vostrelane_native as native

REFUSAL = json.dumps({"detail": "This server does not answer to that name. Use its own address."}).encode()


def _host_part(authority: str) -> str:
    """The authority without its port ("[::1]:80" keeps its brackets)."""
    colon = authority.rfind(":")
    if colon > authority.rfind("]") and authority[colon + 1 :].isdigit():
        return authority[:colon]
    return authority


def allowed(authority: str, server_names: Iterable[str]) -> bool:
    if native.egress_loopback_authority(authority):
        return True
    wanted = {name.lower() for name in server_names}
    authority = authority.strip().lower()
    return bool(authority) and (authority in wanted or _host_part(authority) in wanted)


class HostCheck:
    """ASGI middleware: refuses with 421 (misdirected request) what names another server."""

    def __init__(self, app, server_names: Iterable[str]) -> None:
        self.app = app
        self.server_names = tuple(server_names)

    async def __call__(self, scope, receive, send) -> None:
        if scope["type"] in ("http", "websocket"):
            hosts = [value for key, value in scope.get("headers", ()) if key == b"host"]
            authority = hosts[0].decode("latin-1") if len(hosts) == 1 else ""
            if not allowed(authority, self.server_names):
                if scope["type"] == "websocket":
                    await send({"type": "websocket.close", "code": 1008})
                    return
                await send({
                    "type": "http.response.start", "status": 421,
                    "headers": [(b"content-type", b"application/json"), (b"content-length", str(len(REFUSAL)).encode())],
                })
                await send({"type": "http.response.body", "body": REFUSAL})
                return
        await self.app(scope, receive, send)
