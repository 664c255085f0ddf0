"""The simulator's routes: its state, injecting and clearing faults, scenarios and reset.
They answer 403 unless the platform runs with CONSOLE_SIMULATOR=true."""
from __future__ import annotations

import sqlite3
from typing import Any

from fastapi import APIRouter, Depends, HTTPException
from pydantic import BaseModel, Field

from app import simulator
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


def on(_: Viewer = Depends(viewer)) -> None:
    if not simulator.enabled():
        raise HTTPException(403, "The simulator is off on this server.")


class Fault(BaseModel):
    kind: str = Field(max_length=64)
    target: str = Field(max_length=200)
    params: dict[str, Any] = Field(default_factory=dict)


def _refused(action):
    try:
        return action()
    except simulator.Refused as refusal:
        raise HTTPException(refusal.status, str(refusal)) from None


@router.get("/console/simulator", dependencies=[Depends(on)])
def state(conn: sqlite3.Connection = Depends(connection)) -> dict:
    return simulator.state(conn)


@router.post("/console/simulator/faults", dependencies=[Depends(on)], status_code=201)
def inject(body: Fault, conn: sqlite3.Connection = Depends(connection)) -> dict:
    return {"id": _refused(lambda: simulator.inject(conn, body.kind, body.target, body.params))}


@router.post("/console/simulator/faults/{fault}/clear", dependencies=[Depends(on)])
def clear(fault: str, conn: sqlite3.Connection = Depends(connection)) -> dict:
    _refused(lambda: simulator.clear(conn, fault))
    return {"id": fault, "active": False}


@router.post("/console/simulator/scenarios/{scenario}/start", dependencies=[Depends(on)])
def start(scenario: str, conn: sqlite3.Connection = Depends(connection)) -> dict:
    return {"faults": _refused(lambda: simulator.start_scenario(conn, scenario))}


@router.post("/console/simulator/reset", dependencies=[Depends(on)])
def reset(conn: sqlite3.Connection = Depends(connection)) -> dict:
    simulator.reset(conn)
    return {"reset": True}
