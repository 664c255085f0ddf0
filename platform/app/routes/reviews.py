"""An incident's review (JSON, Markdown, PDF) and the record of what each model call was sent."""
from __future__ import annotations

import json
import sqlite3

from fastapi import APIRouter, Depends, HTTPException
from fastapi.responses import Response

from app import case_review, incidents
from app.access import Viewer, viewer
from app.db import connection
from app.masking import Masker

router = APIRouter()

WITHHELD = "[withheld: a known name could not be masked]"


def _case(conn: sqlite3.Connection, case_id: str) -> sqlite3.Row:
    row = incidents.case_row(conn, case_id)
    if row is None:
        raise HTTPException(404, "No such case.")
    return row


@router.get("/console/cases/{case_id}/review")
def review(case_id: str, write: bool = False, conn: sqlite3.Connection = Depends(connection),
           _: Viewer = Depends(viewer)) -> dict:
    row = _case(conn, case_id)
    measured = case_review.review(conn, row)
    if write:
        case_review.write_narrative(conn, row, measured)
        measured = case_review.review(conn, row)
    return measured


def _file(case_id: str, extension: str) -> dict:
    return {"Content-Disposition": f'attachment; filename="incident-review-{case_id[:8]}.{extension}"'}


@router.get("/console/cases/{case_id}/review.md")
def review_markdown(case_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> Response:
    row = _case(conn, case_id)
    text = case_review.markdown(row, case_review.review(conn, row))
    return Response(text, media_type="text/markdown; charset=utf-8", headers=_file(case_id, "md"))


@router.get("/console/cases/{case_id}/review.pdf")
def review_pdf(case_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> Response:
    row = _case(conn, case_id)
    return Response(case_review.pdf(row, case_review.review(conn, row)), media_type="application/pdf",
                    headers=_file(case_id, "pdf"))


@router.get("/console/cases/{case_id}/model-calls")
def model_calls(case_id: str, conn: sqlite3.Connection = Depends(connection), _: Viewer = Depends(viewer)) -> list[dict]:
    _case(conn, case_id)
    masker = Masker(conn)
    out = []
    for c in conn.execute("SELECT * FROM model_calls WHERE case_id = ? ORDER BY at, id", (case_id,)):
        masked = masker.value(json.loads(c["input"]) if c["input"] else {})
        if masker.leaks(json.dumps(masked, ensure_ascii=False)):
            masked = WITHHELD  # fail closed: what cannot be masked is not shown as sent
        out.append({
            "id": c["id"], "created_at": c["at"], "task": c["task"], "provider": c["provider"], "model": c["model"],
            "input_tokens": c["input_tokens"] or 0, "output_tokens": c["output_tokens"] or 0, "cost_usd": c["cost_usd"],
            "masked_input": masked, "output": json.loads(c["output"]) if c["output"] else None,
        })
    return out
