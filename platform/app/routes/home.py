"""GET, PUT and DELETE /api/home: the arrangement of the person's Home."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException

from app import home
from app.access import Viewer, viewer
from app.db import connection
from app.ingress import json_body

router = APIRouter()


def _person(who: Viewer) -> str:
    if not who.name:
        raise HTTPException(403, "Say who you are first: an arrangement of Home belongs to a person.")
    return who.name


@router.get("/home")
def get_home(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    return home.arrangement(conn, who.name)


@router.put("/home")
def put_home(body: dict = Depends(json_body), conn: sqlite3.Connection = Depends(connection),
             who: Viewer = Depends(viewer)) -> dict:
    person = _person(who)
    home.save(conn, person, home.checked(conn, person, body.get("sections")))
    return home.arrangement(conn, person)


@router.delete("/home")
def delete_home(conn: sqlite3.Connection = Depends(connection), who: Viewer = Depends(viewer)) -> dict:
    person = _person(who)
    conn.execute("DELETE FROM home_arrangements WHERE owner = ?", (person,))
    return home.arrangement(conn, person)
