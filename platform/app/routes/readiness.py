"""Getting ready: GET /readiness, the system's checks (GET /readiness/system, for people who may
change settings), and the practice change (POST /readiness/practice)."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, Request

from app import readiness as model
from app.abilities import require
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/readiness")
def readiness(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return model.readiness(conn)


@router.get("/readiness/system", dependencies=[Depends(require("change_setting"))])
def system(request: Request, conn: sqlite3.Connection = Depends(connection)) -> dict:
    return model.system(conn, local=request.client is not None and request.client.host in ("127.0.0.1", "::1", "testclient"))


@router.post("/readiness/practice")
def practice(conn: sqlite3.Connection = Depends(connection), seen: Viewer = Depends(viewer)) -> dict:
    return model.practise(conn, seen.name)
