"""GET /api/console/network: the network as the Dedurar believes it now (app.network_snapshot)."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app import network_snapshot
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/console/network")
def network(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return network_snapshot.snapshot(conn)
