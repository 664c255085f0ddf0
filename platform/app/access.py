"""Who is asking: the one place the world's routes learn the person behind a request.

A live session names the person. A token that is not live (signed out, expired,
made up) is refused in every mode. With no token at all, a server that asks people
to sign in refuses the request; one that does not takes the operator named with `by`."""
from __future__ import annotations

from dataclasses import dataclass

from fastapi import Depends, Request

from app.auth_settings import AuthSettings, auth_settings
from app.sessions import bearer, current_session, not_signed_in


@dataclass(frozen=True)
class Viewer:
    name: str | None


def viewer(request: Request, settings: AuthSettings = Depends(auth_settings)) -> Viewer:
    session = current_session(request)
    if session is not None:
        return Viewer(session.person)
    if settings.required or bearer(request) is not None:
        raise not_signed_in(request)
    by = (request.query_params.get("by") or "").strip()
    return Viewer(by or None)
