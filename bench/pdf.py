"""PDF output and input: pdf_render of a 20-page incident review against
reportlab's platypus laying out a comparable document (the goal is at least
5x faster), and files_pdf_text on that review against pypdf's extract_text."""
from __future__ import annotations

import io

import pypdf
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.platypus import Paragraph, SimpleDocTemplate, Spacer, Table

import vostrelane_native as vn
from support.timing import best_wall

ROUNDS = 5
SENTENCE = ("The link between Tower 7 and the Riverside site failed at 03:12 when a contractor cut the fibre; "
            "customers behind it lost service until traffic moved to the radio path. ")


def sections():
    """Headings, paragraphs and tables that fill about 20 pages."""
    for n in range(1, 20):
        rows = [[f"Site {n}-{i}", f"{i * 7} customers", f"{i * 3} min", "restored"] for i in range(24)]
        yield f"{n}. Timeline and impact", [SENTENCE * 6, SENTENCE * 4], ["Site", "Customers", "Outage", "State"], rows


def native_blocks():
    blocks = [{"type": "title", "text": "Incident review: fibre cut at Tower 7"},
              {"type": "subtitle", "text": "Closed 14 March 2026"}]
    for heading, paragraphs, header, rows in sections():
        blocks.append({"type": "heading", "text": heading})
        blocks += [{"type": "paragraph", "text": p} for p in paragraphs]
        blocks.append({"type": "table", "header": header, "rows": rows, "widths": [3, 2, 2, 2]})
    return blocks


def native_render(blocks) -> bytes:
    return vn.pdf_render(blocks, "Incident review", "Review", "The Dedurar", "D:20260314093000Z")


def reportlab_render() -> bytes:
    styles = getSampleStyleSheet()
    story = [Paragraph("Incident review: fibre cut at Tower 7", styles["Title"]),
             Paragraph("Closed 14 March 2026", styles["Normal"])]
    for heading, paragraphs, header, rows in sections():
        story.append(Paragraph(heading, styles["Heading2"]))
        story += [Paragraph(p, styles["Normal"]) for p in paragraphs]
        story.append(Table([header] + rows, repeatRows=1))
        story.append(Spacer(1, 8))
    out = io.BytesIO()
    SimpleDocTemplate(out, pagesize=A4, invariant=1).build(story)
    return out.getvalue()


def best(fn) -> float:
    return best_wall(fn, ROUNDS)


def main() -> None:
    blocks = native_blocks()
    pdf = native_render(blocks)
    pages = len(pypdf.PdfReader(io.BytesIO(pdf)).pages)
    peer_pages = len(pypdf.PdfReader(io.BytesIO(reportlab_render())).pages)
    ours, peer = best(lambda: native_render(blocks)), best(reportlab_render)
    print(f"pdf_render, {pages} pages: {ours * 1000:.2f} ms; reportlab platypus, {peer_pages} pages: "
          f"{peer * 1000:.1f} ms; ratio {peer / ours:.1f}x (peer time / ours; goal at least 5x)")

    def pypdf_text():
        return [page.extract_text() for page in pypdf.PdfReader(io.BytesIO(pdf)).pages]

    ours, peer = best(lambda: vn.files_pdf_text(pdf)), best(pypdf_text)
    print(f"files_pdf_text, {pages} pages: {ours * 1000:.1f} ms; pypdf extract_text: {peer * 1000:.1f} ms; "
          f"ratio {peer / ours:.1f}x (peer time / ours)")


if __name__ == "__main__":
    main()
