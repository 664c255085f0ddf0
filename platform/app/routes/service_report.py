"""The service report over 7, 30 or 90 days, optionally for one customer: JSON, PDF and Markdown."""
from __future__ import annotations

import sqlite3

from fastapi import APIRouter, Depends, HTTPException, Query
from fastapi.responses import Response

from app import service_report
from app.access import Viewer, viewer
from app.db import connection

router = APIRouter()


def _measured(conn: sqlite3.Connection, days: int, customer: str | None) -> dict:
    if days not in service_report.PERIODS:
        raise HTTPException(422, "The period is 7, 30 or 90 days.")
    return service_report.report(conn, days, customer)


def _file(days: int, extension: str) -> dict:
    return {"Content-Disposition": f'attachment; filename="service-report-{days}d.{extension}"'}


@router.get("/console/sla")
def sla(days: int = 30, customer: str | None = Query(None, max_length=200), conn: sqlite3.Connection = Depends(connection),
        _: Viewer = Depends(viewer)) -> dict:
    return _measured(conn, days, customer)


@router.get("/console/sla.pdf")
def sla_pdf(days: int = 30, customer: str | None = Query(None, max_length=200),
            conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> Response:
    return Response(service_report.pdf(_measured(conn, days, customer)), media_type="application/pdf", headers=_file(days, "pdf"))


@router.get("/console/sla.md")
def sla_markdown(days: int = 30, customer: str | None = Query(None, max_length=200),
                 conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> Response:
    text = service_report.markdown(_measured(conn, days, customer))
    return Response(text, media_type="text/markdown; charset=utf-8", headers=_file(days, "md"))
