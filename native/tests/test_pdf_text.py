"""PDF text extraction, checked against poppler's pdftotext on our own PDFs,
reportlab's, LibreOffice's and small hand-made ones that show one rule each."""
from __future__ import annotations

import concurrent.futures
import io
import zlib
from pathlib import Path

import pytest
from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

import vostrelane_native as vn
from child_process import UNDER_ASAN, describe, run_child
from pdf_tools import PdfWriter, needs_poppler, needs_qpdf, one_page_listed, one_page_pdf, pdftotext_pages, qpdf_transform, words
from test_pdf_render import REVIEW, render

FIXTURES = Path(__file__).parent / "fixtures"
DEJAVU = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
PREFIX = "this PDF could not be read: "


def agree_with_pdftotext(data: bytes, tmp_path: Path) -> list[str]:
    ours = vn.files_pdf_text(data)
    theirs = pdftotext_pages(data, tmp_path)
    assert len(ours) == len(theirs)
    for mine, oracle in zip(ours, theirs):
        assert words(mine) == words(oracle)
    return ours


def reportlab_pdf(draw) -> bytes:
    out = io.BytesIO()
    c = canvas.Canvas(out, pagesize=A4, invariant=1)
    draw(c)
    c.save()
    return out.getvalue()


def reportlab_standard_fonts(c):
    y = 780
    for font in ("Helvetica", "Helvetica-Bold", "Times-Roman", "Courier", "Times-BoldItalic"):
        c.setFont(font, 11)
        c.drawString(72, y, f"{font}: the quick brown fox, caf\u00e9 \u2013 \u20ac12 \u201cquoted\u201d")
        y -= 18
    c.showPage()
    c.setFont("Helvetica", 10)
    text = c.beginText(72, 700)
    for line in ("Second page, first line", "second line with  two spaces", "", "after an empty line"):
        text.textLine(line)
    c.drawText(text)


def reportlab_positioned_words(c):
    # Words placed one by one with no space characters between them.
    c.setFont("Helvetica", 12)
    x = 72
    for word in ("Words", "placed", "apart", "still", "read", "as", "words"):
        c.drawString(x, 700, word)
        x += pdfmetrics.stringWidth(word, "Helvetica", 12) + 4
    c.drawString(72, 680, "Tight")
    c.drawString(72 + pdfmetrics.stringWidth("Tight", "Helvetica", 12) + 0.3, 680, "kerning")


def reportlab_truetype(c):
    pdfmetrics.registerFont(TTFont("DejaVu", str(DEJAVU)))
    c.setFont("DejaVu", 12)
    c.drawString(72, 700, "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac and \u043a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430 via TrueType")
    c.drawString(72, 680, "na\u00efve fa\u00e7ade \u2192 arrows")


def reportlab_rotated(c):
    c.setFont("Helvetica", 12)
    c.drawString(72, 780, "Upright first")
    c.saveState()
    c.translate(300, 300)
    c.rotate(90)
    c.drawString(0, 0, "Turned a quarter")
    c.restoreState()


@needs_poppler
def test_our_own_documents(tmp_path):
    pages = agree_with_pdftotext(render(REVIEW), tmp_path)
    assert pages[0].splitlines()[:3] == [
        "Incident review",
        "Incident review: fibre cut at Tower 7",
        "Closed 14 March 2026 \u2013 47 minutes",
    ]
    assert "Site 0 0 0" in pages[0]
    assert pages[-1].splitlines()[-1] == f"Vostrelane: built from recorded evidence Page {len(pages)} of {len(pages)}"


@needs_poppler
@pytest.mark.parametrize(
    "draw",
    [
        reportlab_standard_fonts,
        reportlab_positioned_words,
        pytest.param(reportlab_truetype, marks=pytest.mark.skipif(not DEJAVU.exists(), reason="no DejaVu font")),
    ],
)
def test_reportlab_documents(draw, tmp_path):
    agree_with_pdftotext(reportlab_pdf(draw), tmp_path)


def test_positions_make_words_and_lines():
    page = vn.files_pdf_text(reportlab_pdf(reportlab_positioned_words))[0]
    assert page.splitlines() == ["Words placed apart still read as words", "Tightkerning"]
    page = vn.files_pdf_text(reportlab_pdf(reportlab_standard_fonts))[1]
    assert page.splitlines() == ["Second page, first line", "second line with two spaces", "after an empty line"]


def test_quarter_turned_text_is_kept_after_upright_text():
    assert vn.files_pdf_text(reportlab_pdf(reportlab_rotated)) == ["Upright first\nTurned a quarter"]


@needs_poppler
def test_libreoffice_document(tmp_path):
    pages = agree_with_pdftotext((FIXTURES / "libreoffice-review.pdf").read_bytes(), tmp_path)
    assert "minutes \u2014 caf\u00e9, na\u00efve fa\u00e7ade, \u201cquoted\u201d text, 5 \u20ac fee." in pages[0]
    assert "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac and \u043a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430" in pages[0]
    assert pages[1] == "Second page: the supplier repaired the splice."


def differences_font(w: PdfWriter) -> int:
    return w.add(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
        "/BaseEncoding /WinAnsiEncoding /Differences [1 /H /e /l /o 6 /uni2192 /fi /Euro.alt 65 /space] >> >>"
    )


TO_UNICODE = b"""/CIDInit /ProcSet findresource begin 12 dict begin begincmap
/CMapName /Test def 1 begincodespacerange <0000> <FFFF> endcodespacerange
3 beginbfchar <0001> <0048> <0002> <D83DDE00> <0003> <00660069> endbfchar
2 beginbfrange <0010> <0015> <0061> <0020> <0021> [<0020> <03A9>] endbfrange
endcmap CMapName currentdict /CMap defineresource pop end end"""


def type0_font(w: PdfWriter) -> int:
    cmap = w.stream(TO_UNICODE, compress=True)
    descendant = w.add(
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Test /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (Identity) /Supplement 0 >> /DW 500 /W [1 [600 700] 16 21 550] >>"
    )
    return w.add(
        f"<< /Type /Font /Subtype /Type0 /BaseFont /Test /Encoding /Identity-H "
        f"/DescendantFonts [{descendant} 0 R] /ToUnicode {cmap} 0 R >>"
    )


def type3_font(w: PdfWriter) -> int:
    glyph = w.stream(b"60 0 0 0 50 70 d1 0 0 50 70 re f")
    return w.add(
        f"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 100 100] /FontMatrix [0.01 0 0 0.01 0 0] "
        f"/CharProcs << /a {glyph} 0 R /b {glyph} 0 R >> /Encoding << /Type /Encoding /Differences [97 /a /b] >> "
        f"/FirstChar 97 /LastChar 98 /Widths [60 60] /Resources << >> >>"
    )


@needs_poppler
@pytest.mark.parametrize(
    ("make", "expected"),
    [
        # /Differences with glyph names, uniXXXX names, suffixes and a ligature.
        (lambda w: ({"F1": differences_font(w)}, b"BT /F1 12 Tf 72 700 Td (\\001\\002\\003\\003\\004 \\006 \\007\\010A) Tj ET"),
         "Hello \u2192 fi\u20ac"),
        # A composite font: two-byte codes, ToUnicode chars, ranges, arrays and a surrogate pair.
        (lambda w: ({"F1": type0_font(w)},
                    b"BT /F1 12 Tf 72 700 Td <0001001000110014001500200002> Tj <00210003> Tj ET"),
         "Habef \U0001f600\u03a9fi"),
        # Word spacing from TJ offsets, and lines from Td/T*/' moves.
        (lambda w: (None, b"BT /F1 12 Tf 14 TL 72 700 Td [(Spaced)-400(by)-400(TJ)20(offsets)] TJ T* (next line) Tj "
                          b"(third) ' 0 -14 Td (fourth) Tj ET"),
         "Spaced by TJoffsets\nnext line\nthird\nfourth"),
        # Text matrices, scaling and a transformation from cm.
        (lambda w: (None, b"q 2 0 0 2 0 0 cm BT /F1 6 Tf 36 350 Td 150 Tz (Scaled) Tj ET Q "
                          b"BT /F1 12 Tf 1 0 0 1 72 650 Tm (Below) Tj ET"),
         "Scaled\nBelow"),
        # An inline image whose data looks like operators must not show text.
        (lambda w: (None, b"BT /F1 12 Tf 72 700 Td (Before) Tj ET BI /W 4 /H 1 /BPC 8 /CS /G ID \x00(no) Tj\xff EI "
                          b"BT /F1 12 Tf 72 680 Td (After) Tj ET"),
         "Before\nAfter"),
        # A Type 3 font: widths in glyph space scaled by its FontMatrix.
        (lambda w: ({"F1": type3_font(w)}, b"BT /F1 12 Tf 72 700 Td (abba) Tj 40 0 Td (ab) Tj ET"), "abba ab"),
        # Stray delimiters and operators without operands are read past.
        (lambda w: (None, b"BT /F1 12 Tf 72 700 Td (Good) Tj ET >> ] 1 2 } Tj /Name ET Tf TJ "
                          b"BT /F1 12 Tf 72 680 Td (Still) Tj ET"),
         "Good\nStill"),
    ],
    ids=["differences", "type0-tounicode", "tj-and-moves", "matrices", "inline-image", "type3", "broken-syntax"],
)
def test_hand_made_pages(make, expected, tmp_path):
    w = PdfWriter()
    fonts, content = make(w)
    data = one_page_pdf(content, fonts=fonts, writer=w)
    assert vn.files_pdf_text(data) == [expected]
    # Poppler shows no emoji from a ToUnicode map and stops at broken syntax.
    if "\U0001f600" not in expected and "Still" not in expected:
        assert words(pdftotext_pages(data, tmp_path)[0]) == words(expected)


def test_forms_are_drawn_once_and_cycles_end():
    w = PdfWriter()
    font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    # Form 2 draws its text, then itself again; the page draws it twice.
    w.add(b"")  # placeholder number 2, filled below
    form_body = b"BT /F1 12 Tf 0 0 Td (In a form) Tj ET /Self Do"
    w.objects[1] = (
        f"<< /Type /XObject /Subtype /Form /BBox [0 0 500 100] /Matrix [1 0 0 1 72 600] "
        f"/Resources << /Font << /F1 {font} 0 R >> /XObject << /Self 2 0 R >> >> /Length {len(form_body)} >>\n"
        "stream\n"
    ).encode() + form_body + b"\nendstream"
    data = one_page_pdf(b"/Fm Do q 1 0 0 1 0 -100 cm /Fm Do Q BT /F1 12 Tf 72 700 Td (Page) Tj ET",
                        fonts={"F1": font}, writer=w, xobjects={"Fm": 2})
    assert vn.files_pdf_text(data) == ["Page\nIn a form\nIn a form"]


@needs_qpdf
@pytest.mark.parametrize(
    "options",
    [
        ["--object-streams=generate"],
        ["--encrypt", "", "owner-secret", "256", "--"],
        ["--allow-weak-crypto", "--encrypt", "", "owner-secret", "128", "--use-aes=n", "--"],
        ["--stream-data=compress", "--compress-streams=y"],
    ],
    ids=["object-streams", "aes-256-empty-user-password", "rc4-empty-user-password", "compressed"],
)
def test_what_qpdf_reads_for_us(options, tmp_path):
    plain = render(REVIEW)
    assert vn.files_pdf_text(qpdf_transform(plain, tmp_path, *options)) == vn.files_pdf_text(plain)


def test_a_damaged_cross_reference_table_is_recovered():
    data = one_page_pdf(b"BT /F1 12 Tf 72 700 Td (Recovered) Tj ET", broken_xref=True)
    assert vn.files_pdf_text(data) == ["Recovered"]
    cut = render(REVIEW)
    assert vn.files_pdf_text(cut[: cut.rindex(b"xref")]) == vn.files_pdf_text(cut)


@needs_qpdf
def test_a_password_is_a_reading_failure(tmp_path):
    locked = qpdf_transform(render([]), tmp_path, "--encrypt", "user-secret", "owner-secret", "256", "--")
    with pytest.raises(ValueError) as info:
        vn.files_pdf_text(locked)
    assert str(info.value).startswith(PREFIX) and "password" in str(info.value)


@pytest.mark.parametrize("data", [b"", b"%PDF-1.4\n", b"plain text, not a PDF", b"%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n"])
def test_unreadable_files(data):
    with pytest.raises(ValueError) as info:
        vn.files_pdf_text(data)
    message = str(info.value)
    assert message.startswith(PREFIX) and len(message) > len(PREFIX) + 5, message


def test_decoded_content_is_bounded():
    # 300 MiB of spaces in a 300 KiB stream: refused, not expanded without bound.
    w = PdfWriter()
    bomb = zlib.compress(b" " * (300 << 20), 9)
    contents = w.add(f"<< /Length {len(bomb)} /Filter /FlateDecode >>\nstream\n".encode() + bomb + b"\nendstream")
    page = w.add(f"<< /Type /Page /Parent 3 0 R /MediaBox [0 0 595 842] /Contents {contents} 0 R >>")
    w.add(f"<< /Type /Pages /Count 1 /Kids [{page} 0 R] >>")
    root = w.add("<< /Type /Catalog /Pages 3 0 R >>")
    with pytest.raises(ValueError, match="^this PDF could not be read: .*too large"):
        vn.files_pdf_text(w.finish(root))


def page_tree_pdf(kids_of_root: list[str], extra: list[str] = ()) -> bytes:
    """Object 1 is the catalog, 2 the root of the page tree listing
    `kids_of_root`, 3 a page; `extra` objects follow from number 4."""
    w = PdfWriter()
    w.add("<< /Type /Catalog /Pages 2 0 R >>")
    w.add(f"<< /Type /Pages /Count {len(kids_of_root)} /Kids [{' '.join(kids_of_root)}] >>")
    w.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>")
    for body in extra:
        w.add(body)
    return w.finish(1)


def wide_tree(pages: int) -> bytes:
    """`pages` distinct pages under nodes of 100 pages each."""
    nodes = (pages + 99) // 100
    first_page = 4 + nodes
    extra = [f"<< /Type /Pages /Parent 2 0 R /Kids [{' '.join(f'{p} 0 R' for p in range(first_page + n * 100, first_page + min(pages, (n + 1) * 100)))}] >>"
             for n in range(nodes)]
    extra += ["<< /Type /Page /MediaBox [0 0 10 10] >>"] * pages
    return page_tree_pdf([f"{4 + n} 0 R" for n in range(nodes)], extra)


def nested_tree(depth: int) -> bytes:
    """The page at the bottom of a chain of `depth` nodes below the root."""
    chain = [f"<< /Type /Pages /Kids [{5 + i} 0 R] >>" for i in range(depth - 1)] + ["<< /Type /Pages /Kids [3 0 R] >>"]
    return page_tree_pdf(["4 0 R"], chain)


@pytest.mark.parametrize(
    "make, detail",
    [
        (lambda: page_tree_pdf(["3 0 R", "3 0 R"]), "its page tree reaches the same page or node twice"),
        (lambda: page_tree_pdf(["3 0 R", "2 0 R"]), "its page tree reaches the same page or node twice"),
        (lambda: page_tree_pdf(["4 0 R", "5 0 R"], ["<< /Type /Pages /Kids [3 0 R] >>", "<< /Type /Pages /Kids [3 0 R] >>"]),
         "its page tree reaches the same page or node twice"),
        (lambda: wide_tree(10_001), "it has more than 10000 pages"),
        (lambda: nested_tree(64), "its page tree is nested more than 64 levels deep"),
        (lambda: one_page_listed(50_000), "its page tree reaches the same page or node twice"),
    ],
    ids=["page twice", "loop", "node twice", "too many pages", "too deep", "page listed 50000 times"],
)
def test_page_tree_is_bounded(make, detail):
    with pytest.raises(ValueError) as info:
        vn.files_pdf_text(make())
    assert str(info.value) == PREFIX + detail


def test_page_tree_at_its_bounds():
    assert vn.files_pdf_text(wide_tree(10_000)) == [""] * 10_000
    assert vn.files_pdf_text(nested_tree(63)) == [""]


def test_a_page_listed_millions_of_times_is_refused_in_little_memory():
    # Some 27 KB listing one page three million times. Refused while the
    # tree is walked, under an address-space limit that copying the page
    # for every entry would exceed many times over.
    script = f"""
        import resource
        from pdf_tools import one_page_listed
        import vostrelane_native as vn
        data = one_page_listed(3_000_000)
        assert len(data) < 40_000, len(data)
        {"" if UNDER_ASAN else "resource.setrlimit(resource.RLIMIT_AS, (2 << 30, 2 << 30))"}
        try:
            vn.files_pdf_text(data)
        except ValueError as e:
            print(e)
    """
    done = run_child(script)
    assert done.returncode == 0 and done.stdout == PREFIX + "its page tree reaches the same page or node twice\n", describe(done)


def test_a_page_without_content_is_empty_and_pages_keep_their_order():
    blank = one_page_pdf(b"")
    assert vn.files_pdf_text(blank) == [""]
    many = render([{"type": "paragraph", "text": f"page {i}"} if i % 2 == 0 else {"type": "spacer", "height": 800}
                   for i in range(20)])
    pages = vn.files_pdf_text(many)
    assert [p.splitlines()[1] for p in pages] == [f"page {i}" for i in range(0, 20, 2)]


def test_concurrent_calls_agree():
    data = render(REVIEW)
    expected = vn.files_pdf_text(data)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        assert list(pool.map(lambda _: vn.files_pdf_text(data), range(8))) == [expected] * 8


def test_extraction_releases_the_interpreter_lock():
    # This thread keeps running while another is inside the call only if the
    # call released the lock: the longest pause between two of its steps
    # stays far below the call's length. pdf_render, which keeps the lock,
    # shows what a held lock looks like.
    import threading
    import time

    blocks = [{"type": "paragraph", "text": "word " * 2000}] * 60
    data = render(blocks)

    def longest_pause(call) -> tuple[float, float]:
        worker = threading.Thread(target=call)
        began = last = time.perf_counter()
        worker.start()  # may itself wait while the new thread holds the lock
        pause = 0.0
        while worker.is_alive():
            now = time.perf_counter()
            pause, last = max(pause, now - last), now
        worker.join()
        pause = max(pause, time.perf_counter() - last)
        return pause, time.perf_counter() - began

    import sys

    old = sys.getswitchinterval()
    sys.setswitchinterval(0.001)  # hand the lock over often, so a pause means it was held
    try:
        pause, took = longest_pause(lambda: render(blocks * 3))
        assert pause > took / 2, (pause, took)
        pause, took = longest_pause(lambda: vn.files_pdf_text(data))
        assert pause < took / 2, (pause, took)
    finally:
        sys.setswitchinterval(old)
