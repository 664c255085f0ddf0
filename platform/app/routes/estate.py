"""GET /api/estate: what every space reads, derived on each read."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends

from app import estate as estate_model
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


@router.get("/estate")
def estate(conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> dict:
    return estate_model.estate(conn)
