"""What the person behind a request may do: their role's abilities in their workspace."""
from __future__ import annotations

from fastapi import Depends, HTTPException, Request

from app import db, workspaces
from app.access import Viewer, viewer
from app.sessions import current_session


def abilities(request: Request, _who: Viewer = Depends(viewer)) -> frozenset[str]:
    # `viewer` has already refused a missing session where sign-in is required,
    # and a token that is not live in every mode.
    session = current_session(request)
    if session is None:
        # A console that asks nobody to sign in belongs to the one person using it.
        return frozenset(workspaces.ABILITIES)
    with db.connect() as conn:
        role = workspaces.role_in(conn, session.account_id, session.workspace_id)
    return frozenset(workspaces.ROLE_ABILITIES.get(role or "", ()))


def require(ability: str):
    """A route dependency refusing, with 403, anyone whose role lacks `ability`."""

    def check(held: frozenset[str] = Depends(abilities)) -> None:
        if ability not in held:
            raise HTTPException(403, "Only an administrator may do this.")

    return check
