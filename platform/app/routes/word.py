"""POST /api/tools/word: an answer as a Word document, written with zipfile, every text escaped."""
from __future__ import annotations

import io
import re
import zipfile
from urllib.parse import quote
from xml.sax.saxutils import escape

from fastapi import APIRouter, Depends, HTTPException, Response

from app.access import Viewer, viewer
from app.ingress import large_json_body

router = APIRouter()

DOCX = "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>'
)
RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
    'Target="word/document.xml"/></Relationships>'
)
# Characters XML 1.0 cannot hold at all; escaping does not help them.
NOT_XML = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]")


def file_name(title: str) -> str:
    kept = re.sub(r"[^\w \-]", "", title, flags=re.ASCII)[:60].strip()
    return (kept or "Vostrelane") + ".docx"


def _paragraph(text: str, bold: bool = False) -> str:
    run_props = "<w:rPr><w:b/></w:rPr>" if bold else ""
    return f'<w:p><w:r>{run_props}<w:t xml:space="preserve">{escape(NOT_XML.sub("", text))}</w:t></w:r></w:p>'


def document(title: str, markdown: str) -> bytes:
    body = [_paragraph(title, bold=True)]
    for line in markdown.splitlines():
        heading = line.lstrip().startswith("#")
        body.append(_paragraph(line.lstrip("# ").rstrip() if heading else line, bold=heading))
    xml = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="{W}"><w:body>'
           + "".join(body) + "</w:body></w:document>")
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", RELS)
        z.writestr("word/document.xml", xml)
    return out.getvalue()


@router.post("/tools/word")
def word(body: dict = Depends(large_json_body), _: Viewer = Depends(viewer)) -> Response:
    title, markdown = body.get("title"), body.get("markdown")
    if not isinstance(title, str) or not isinstance(markdown, str):
        raise HTTPException(422, "Send the title and the markdown as text.")
    name = file_name(title)
    return Response(document(title, markdown), media_type=DOCX,
                    headers={"Content-Disposition": f"attachment; filename*=UTF-8''{quote(name)}"})
