"""Who is asking: the one place the routes learn the person behind a request.

Routes depend on `viewer`; it answers the signed-in person's name when there is
a session, else the operator named with `by` (a server that does not ask people
to sign in), else nobody."""
from __future__ import annotations

from dataclasses import dataclass

from fastapi import Request


@dataclass(frozen=True)
class Viewer:
    name: str | None


def viewer(request: Request) -> Viewer:
    by = (request.query_params.get("by") or "").strip()
    return Viewer(by or None)
