"""The PDF renderer: the file layout byte for byte, the page layout, and what
independent readers (qpdf, pypdf, pdftotext, reportlab's metrics) make of it."""
from __future__ import annotations

import inspect
import io
import math
import re

import pytest
import pypdf
from reportlab.pdfbase.pdfmetrics import stringWidth

import vostrelane_native as vn
from pdf_tools import drawn_texts, needs_poppler, needs_qpdf, pdftotext_pages, qpdf_check, words

CREATED = "D:20260314093000Z"


def render(blocks, header="Incident review", title="Review", author="The Dedurar", created=CREATED) -> bytes:
    return vn.pdf_render(blocks, header, title, author, created)


def body(pdf: bytes, page: int = 0) -> list[dict]:
    """The texts a page draws, without the four pieces of furniture."""
    return drawn_texts(pdf)[page][3:]


LOREM = (
    "The link between Tower 7 and the Riverside site failed at 03:12 when a contractor cut the fibre; "
    "customers behind it lost service for forty-seven minutes until traffic moved to the radio path. "
)

REVIEW = [
    {"type": "title", "text": "Incident review: fibre cut at Tower 7"},
    {"type": "subtitle", "text": "Closed 14 March 2026 \u2013 47 minutes"},
    {"type": "heading", "text": "What happened"},
    {"type": "paragraph", "text": LOREM * 3},
    {"type": "kv", "items": [("Cause", "fibre cut (third party)"), ("Customers", "112 \u2192 0 after failover")]},
    {"type": "bullets", "items": ["Supplier engaged at 03:20", "Customers informed at 03:25 " + LOREM]},
    {"type": "note", "text": "Figures come from recorded evidence."},
    {"type": "spacer", "height": 12},
    {"type": "table", "header": ["Site", "Customers", "Minutes"], "widths": [3, 1, 1],
     "rows": [[f"Site {i}", str(i * 3), str(i)] for i in range(80)]},
]


def test_signature_and_docstring():
    assert str(inspect.signature(vn.pdf_render)) == "(blocks, header, title, author, created)"
    assert vn.pdf_render.__doc__ == (
        'A PDF document from blocks: [{"type": "title"|"subtitle"|"heading"|"paragraph"|"note", "text"},\n'
        '{"type": "kv", "items": [(k, v)]}, {"type": "bullets", "items": [..]}, {"type": "table",\n'
        '"header": [..], "rows": [[..]], "widths": [..]}, {"type": "spacer", "height"}].'
    )


def test_empty_document_byte_for_byte():
    furniture = (
        b"0.380 0.400 0.450 rg BT /F2 8.0 Tf 50.00 807.89 Td (Head) Tj ET\n"
        b"0.820 G 0.5 w 50.00 801.89 m 545.28 801.89 l S\n"
        b"0.380 0.400 0.450 rg BT /F1 8.0 Tf %s 32.00 Td (Page 1 of 1) Tj ET\n"
        b"0.380 0.400 0.450 rg BT /F1 8.0 Tf 50.00 32.00 Td (Vostrelane: built from recorded evidence) Tj ET\n"
    ) % f"{545.28 - stringWidth('Page 1 of 1', 'Helvetica', 8):.2f}".encode()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count 1 /Kids [6 0 R] >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        b"<< /Title (T) /Author (A) /Producer (Vostrelane) /CreationDate (D:20260101) >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /Font << /F1 3 0 R "
        b"/F2 4 0 R >> >> /Contents 7 0 R >>",
        b"<< /Length %d >>\nstream\n%sendstream" % (len(furniture), furniture),
    ]
    expected = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    assert len(expected) == 15
    offsets = []
    for n, obj in enumerate(objects, start=1):
        offsets.append(len(expected))
        expected += b"%d 0 obj\n%s\nendobj\n" % (n, obj)
    xref = len(expected)
    expected += b"xref\n0 8\n0000000000 65535 f \n" + b"".join(b"%010d 00000 n \n" % o for o in offsets)
    expected += b"trailer\n<< /Size 8 /Root 1 0 R /Info 5 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref
    assert vn.pdf_render([], "Head", "T", "A", "D:20260101") == bytes(expected)


DOCUMENTS = {
    "empty": [],
    "review": REVIEW,
    "long-table": [{"type": "table", "header": ["A", "B"], "rows": [["x" * 30, "y"]] * 200}],
    "text-only": [{"type": "paragraph", "text": LOREM * 60}],
}


@needs_qpdf
@needs_poppler
@pytest.mark.parametrize("name", DOCUMENTS)
def test_readers_accept_the_file_and_read_back_its_text(name, tmp_path):
    pdf = render(DOCUMENTS[name])
    check = qpdf_check(pdf, tmp_path)
    assert check.returncode == 0 and "No syntax or stream encoding errors" in check.stdout, check.stdout + check.stderr
    reader = pypdf.PdfReader(io.BytesIO(pdf))
    pages = pdftotext_pages(pdf, tmp_path)
    assert len(reader.pages) == len(pages) == len(drawn_texts(pdf))
    for n, page in enumerate(pages, start=1):
        expected = " ".join(d["text"] for d in drawn_texts(pdf)[n - 1])
        assert sorted(words(page)) == sorted(words(expected.replace("\u2022", " \u2022 ")))
        assert f"Page {n} of {len(pages)}" in page
        assert "Vostrelane: built from recorded evidence" in page


def test_page_numbers_count_from_one_to_the_total():
    pdf = render([{"type": "paragraph", "text": LOREM * 80}])
    pages = drawn_texts(pdf)
    assert len(pages) > 2
    for n, page in enumerate(pages, start=1):
        number = page[1]
        assert number["text"] == f"Page {n} of {len(pages)}"
        assert number["x"] == pytest.approx(545.28 - stringWidth(number["text"], "Helvetica", 8), abs=0.006)


@pytest.mark.parametrize(("font", "block", "size"), [("Helvetica", "paragraph", 9.5), ("Helvetica-Bold", "heading", 12)])
def test_character_widths_match_the_core_font_metrics(font, block, size):
    # A word of one character repeated, too long for a line, breaks exactly
    # where the metrics say the line is full.
    chars = [chr(c) for c in range(0x21, 0x7F)] + ["\u00e9", "\u2013", "\u20ac", "\u2192", "\u2603"]
    pdf = render([{"type": block, "text": c * 400} for c in chars])
    lines = [d for page in drawn_texts(pdf) for d in page[3:]]
    firsts = {}
    for d in lines:
        firsts.setdefault(d["text"][0], d["text"])
    for c in chars:
        shown = {"\u2192": ">", "\u2603": "?"}.get(c, c)
        width = stringWidth(shown, font, size) if ord(c) < 0x7F or c in "\u2192\u2603" else 556 * size / 1000
        assert len(firsts[shown]) == math.floor(495.28 / width + 1e-9), c


def test_wrapping_is_greedy_against_reportlab_widths():
    pdf = render([{"type": "paragraph", "text": LOREM * 4}])
    lines = [d["text"] for d in body(pdf)]
    assert " ".join(lines).split() == (LOREM * 4).split()
    for line, following in zip(lines, lines[1:]):
        assert stringWidth(line, "Helvetica", 9.5) <= 495.28
        assert stringWidth(line + " " + following.split()[0], "Helvetica", 9.5) > 495.28


def test_line_feeds_and_white_space():
    pdf = render([{"type": "paragraph", "text": "one\ntwo\n\nthree   four\t\u00a0five \n"}])
    assert [d["text"] for d in body(pdf)] == ["one", "two", "", "three four five", ""]
    steps = [round(a["y"] - b["y"], 2) for a, b in zip(body(pdf), body(pdf)[1:])]
    assert steps == [13.0] * 4


def test_a_word_wider_than_the_line_breaks_between_characters():
    pdf = render([{"type": "paragraph", "text": "short " + "W" * 100 + " tail"}])
    lines = [d["text"] for d in body(pdf)]
    assert lines[0] == "short"
    assert "".join(lines[1:-1]) + lines[-1].split()[0] == "W" * 100
    assert all(stringWidth(line, "Helvetica", 9.5) <= 495.28 for line in lines)
    assert lines[-1].endswith(" tail")


@pytest.mark.parametrize(
    ("text", "written"),
    [
        ("(a) \\ b", rb"\(a\) \\ b"),
        ("caf\u00e9 \u00a1\u00ff", rb"caf\351 \241\377"),
        ("\u2013\u2014\u2018\u2019\u201c\u201d\u2022\u2026\u20ac", rb"\226\227\221\222\223\224\225\205\200"),
        ("a \u2192 b", b"a > b"),
        ("\U0001f600 \u0100 \x7f", b"? ? ?"),
    ],
)
def test_page_strings(text, written):
    assert body(render([{"type": "paragraph", "text": text}]))[0]["raw"] == written


@needs_poppler
def test_page_text_reads_back_in_a_viewer(tmp_path):
    text = "caf\u00e9 \u2013 \u201cquoted\u201d \u2022 \u20ac5 \u2026"
    assert text in pdftotext_pages(render([{"type": "paragraph", "text": text}]), tmp_path)[0]


def test_document_information_reads_as_written():
    # Readers decode the information dictionary as PDFDocEncoding.
    title = "Review \u2013 \u201cTower 7\u201d \u2022 caf\u00e9 \u20ac \u2026 \u2018x\u2019 \u2014 (1) \\"
    pdf = render([], title=title, author="Na\u00efve \u2192 Author\u00a0Two", created=CREATED)
    meta = pypdf.PdfReader(io.BytesIO(pdf)).metadata
    assert meta.title == title
    assert meta.author == "Na\u00efve > Author Two"
    assert meta.producer == "Vostrelane"
    assert meta["/CreationDate"] == CREATED


def test_heading_near_the_bottom_moves_to_the_next_page():
    filler = {"type": "spacer", "height": 777.89 - 60 - 39}  # leaves 39 points above the limit
    pdf = render([filler, {"type": "heading", "text": "Moved"}])
    assert len(drawn_texts(pdf)) == 2
    heading = body(pdf, 1)[0]
    assert heading["text"] == "Moved" and heading["y"] == pytest.approx(777.89 - 10 - 15)
    pdf = render([{"type": "spacer", "height": 777.89 - 60 - 41}, {"type": "heading", "text": "Stays"}])
    assert len(drawn_texts(pdf)) == 1


def test_table_rows_continue_on_the_next_page_under_a_repeated_header():
    pdf = render([{"type": "table", "header": ["Site", "Load"], "rows": [[f"row {i}", "1"] for i in range(120)]}])
    pages = drawn_texts(pdf)
    assert len(pages) >= 2
    for page in pages:
        cells = page[3:]
        assert [c["text"] for c in cells[:2]] == ["Site", "Load"] and cells[0]["font"] == "F2"
        assert all(c["y"] > 60 for c in cells)
    rows = [c["text"] for page in pages for c in page[3:] if c["text"].startswith("row")]
    assert rows == [f"row {i}" for i in range(120)]


@pytest.mark.parametrize("widths", [[1], [1, 2, 3], [0, 0], [1, -1], [math.nan, 1], [math.inf, 1], [-math.inf, 1]])
def test_unusable_widths_give_equal_columns(widths):
    table = {"type": "table", "header": ["a", "b"], "rows": [["left", "right"]]}
    equal = render([table])
    assert render([dict(table, widths=widths)]) == equal
    assert body(equal)[1]["x"] == pytest.approx(50 + 495.28 / 2 + 4, abs=0.006)


def test_widths_are_shares_of_their_sum():
    pdf = render([{"type": "table", "header": ["a", "b", "c"], "widths": [2, 1, 1], "rows": []}])
    assert [c["x"] for c in body(pdf)] == [54.0, pytest.approx(54 + 247.64), pytest.approx(54 + 371.46)]


@pytest.mark.parametrize("height", [math.nan, math.inf, -math.inf])
def test_a_spacer_that_is_not_a_number_takes_no_room(height):
    blocks = [{"type": "paragraph", "text": "before"}, {"type": "spacer", "height": height}, {"type": "paragraph", "text": "after"}]
    pdf = render(blocks)
    assert b"nan" not in pdf and b"inf" not in pdf
    assert pdf == render([blocks[0], {"type": "spacer", "height": 0}, blocks[2]])


def test_a_table_below_a_spacer_that_lifts_the_cursor_far_up_is_drawn_whole():
    # The room left on the page is then far beyond what a size_t holds.
    table = {"type": "table", "header": ["a", "b"], "rows": [["1", "2"], ["3", "4"]]}
    pdf = render([{"type": "spacer", "height": -1e50}, table])
    assert pypdf.PdfReader(io.BytesIO(pdf)).pages


@needs_poppler
def test_a_row_taller_than_a_page_continues_on_the_next(tmp_path):
    tall = "\n".join(f"line {i}" for i in range(150))
    pdf = render([{"type": "paragraph", "text": "intro"},
                  {"type": "table", "header": ["Cell", "Other"], "rows": [[tall, "short"], ["after", "x"]]}])
    pages = drawn_texts(pdf)
    assert len(pages) >= 3
    for page in pages:
        assert all(d["y"] > 60 for d in page[3:])
    drawn = [d["text"] for page in pages for d in page[3:]]
    assert [t for t in drawn if t.startswith("line")] == [f"line {i}" for i in range(150)]
    assert drawn.count("Cell") == len(pages)  # the header repeats on every page the table reaches
    text = " ".join(words(" ".join(pdftotext_pages(pdf, tmp_path)))) + " "
    assert all(f"line {i} " in text for i in range(150))


def test_a_header_taller_than_a_page_is_split_not_lost():
    header = ["\n".join(f"h{i}" for i in range(100))]
    pdf = render([{"type": "table", "header": header, "rows": [["data"]]}])
    drawn = [d for page in drawn_texts(pdf) for d in page[3:]]
    assert [d["text"] for d in drawn] == [f"h{i}" for i in range(100)] + ["data"]
    assert all(d["y"] > 60 for d in drawn)


def test_kv_and_bullets_layout():
    pdf = render([{"type": "kv", "items": [("Key", "value " * 40)]}, {"type": "bullets", "items": ["first", "second"]}])
    drawn = body(pdf)
    key, value = drawn[0], drawn[1]
    assert (key["font"], key["size"], key["x"]) == ("F2", 9.0, 50.0)
    assert (value["x"], value["y"]) == (200.0, key["y"])
    bullet, item = drawn[-4], drawn[-3]
    assert (bullet["text"], bullet["x"], item["x"], item["y"]) == ("\u2022", 52.0, 64.0, bullet["y"])


def test_missing_keys_take_their_defaults():
    assert render([{"type": "spacer"}]) == render([{"type": "spacer", "height": 8}])
    assert render([{"type": "table"}, {"type": "kv"}, {"type": "bullets"}, {"type": "title", "extra": 1}])


def test_blocks_may_be_any_sequence():
    assert render(tuple(REVIEW[:3])) == render(REVIEW[:3])


@pytest.mark.parametrize(
    ("blocks", "message"),
    [
        ([{"text": "x"}], "a block needs a type"),
        ([{"type": "image"}], 'unknown block type "image"'),
        ([{"type": "Title\n"}], 'unknown block type "Title\\n"'),
        ([{"type": "paragraph"}, {"type": "image"}, {}], 'unknown block type "image"'),
        ([{}, {"type": "image"}], "a block needs a type"),
    ],
)
def test_refusals(blocks, message):
    with pytest.raises(ValueError) as info:
        render(blocks)
    assert str(info.value) == message


@pytest.mark.parametrize(
    ("args", "parameter"),
    [
        (("not blocks", "h", "t", "a", "c"), "blocks"),
        (([["type", "title"]], "h", "t", "a", "c"), "blocks"),
        (([{"type": 5}], "h", "t", "a", "c"), "blocks"),
        (([{"type": "title", "text": b"x"}], "h", "t", "a", "c"), "blocks"),
        (([{"type": "kv", "items": [["k", "v"]]}], "h", "t", "a", "c"), "blocks"),
        (([{"type": "table", "rows": ["abc"]}], "h", "t", "a", "c"), "blocks"),
        (([{"type": "table", "widths": ["1"]}], "h", "t", "a", "c"), "blocks"),
        (([{"type": "spacer", "height": "8"}], "h", "t", "a", "c"), "blocks"),
        (([], None, "t", "a", "c"), "header"),
        (([], "h", "t", "a", 20260101), "created"),
    ],
)
def test_wrong_kinds_raise_type_error(args, parameter):
    with pytest.raises(TypeError) as info:
        vn.pdf_render(*args)
    assert f"while processing '{parameter}'" in info.value.__notes__


def test_keyword_arguments():
    assert vn.pdf_render(blocks=[], header="h", title="t", author="a", created="c") == render([], "h", "t", "a", "c")
    with pytest.raises(TypeError, match="pdf_render"):
        vn.pdf_render([], "h", "t", "a")


def test_numbers_are_written_with_fixed_decimals():
    number = rb"-?\d+\.\d\d"
    operator = re.compile(
        rb"\d\.\d{3} \d\.\d{3} \d\.\d{3} rg BT /F[12] \d+\.\d Tf %s %s Td \(.*\) Tj ET"
        rb"|\d\.\d{3} G 0\.5 w 50\.00 %s m 545\.28 %s l S"
        rb"|\d\.\d{3} g %s %s %s %s re f" % ((number,) * 8)
    )
    for stream in re.findall(rb"stream\n(.*?)endstream", render(REVIEW), re.S):
        for line in stream.splitlines():
            assert operator.fullmatch(line), line
