"""Helpers shared by the PDF suites: the outside tools as oracles, reading
back what the renderer drew, and a writer of small hand-made PDFs."""
from __future__ import annotations

import re
import shutil
import subprocess
import zlib
from pathlib import Path

import pytest

needs_poppler = pytest.mark.skipif(shutil.which("pdftotext") is None, reason="poppler-utils is not installed")
needs_qpdf = pytest.mark.skipif(shutil.which("qpdf") is None, reason="qpdf is not installed")


def pdftotext_pages(data: bytes, tmp_path: Path, layout: bool = True) -> list[str]:
    path = tmp_path / "oracle.pdf"
    path.write_bytes(data)
    args = ["pdftotext", "-enc", "UTF-8"] + (["-layout"] if layout else []) + [str(path), "-"]
    out = subprocess.run(args, capture_output=True, check=True).stdout.decode()
    return out.split("\f")[:-1]  # every page ends with a form feed


def words(text: str) -> list[str]:
    return text.split()


def qpdf_check(data: bytes, tmp_path: Path) -> subprocess.CompletedProcess:
    path = tmp_path / "check.pdf"
    path.write_bytes(data)
    return subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)


def qpdf_transform(data: bytes, tmp_path: Path, *options: str) -> bytes:
    src, dst = tmp_path / "in.pdf", tmp_path / "out.pdf"
    src.write_bytes(data)
    subprocess.run(["qpdf", *options, str(src), str(dst)], check=True, capture_output=True)
    return dst.read_bytes()


# One drawn text: "r g b rg BT /F Size Tf x y Td (string) Tj ET".
TEXT_OP = re.compile(rb"([\d.]+) ([\d.]+) ([\d.]+) rg BT /(F[12]) ([\d.]+) Tf (-?[\d.]+) (-?[\d.]+) Td \(((?:[^\\()]|\\.)*)\) Tj ET\n")
STREAM = re.compile(rb"stream\n(.*?)endstream", re.S)

WIN_ANSI_EXTRAS = {0o226: "\u2013", 0o227: "\u2014", 0o221: "\u2018", 0o222: "\u2019", 0o223: "\u201c",
                   0o224: "\u201d", 0o225: "\u2022", 0o205: "\u2026", 0o200: "\u20ac"}


def unescape(literal: bytes) -> str:
    """A literal string as the renderer writes it, back to text."""
    out, i = [], 0
    while i < len(literal):
        c = literal[i]
        if c == 0x5C:  # backslash
            nxt = literal[i + 1 : i + 4]
            if re.fullmatch(rb"[0-7]{3}", nxt):
                code = int(nxt, 8)
                out.append(WIN_ANSI_EXTRAS.get(code, chr(code)))
                i += 4
                continue
            out.append(chr(literal[i + 1]))
            i += 2
            continue
        out.append(chr(c))
        i += 1
    return "".join(out)


def drawn_texts(pdf: bytes) -> list[list[dict]]:
    """Per page, every text the page draws, in stream order."""
    pages = []
    for stream in STREAM.findall(pdf):
        pages.append(
            [
                {
                    "font": m.group(4).decode(),
                    "size": float(m.group(5)),
                    "x": float(m.group(6)),
                    "y": float(m.group(7)),
                    "text": unescape(m.group(8)),
                    "raw": m.group(8),
                }
                for m in TEXT_OP.finditer(stream)
            ]
        )
    return pages


class PdfWriter:
    """A minimal PDF file: objects given as bytes, offsets worked out."""

    def __init__(self):
        self.objects: list[bytes] = []

    def add(self, body: bytes | str) -> int:
        self.objects.append(body.encode("latin-1") if isinstance(body, str) else body)
        return len(self.objects)

    def stream(self, data: bytes, extra: str = "", compress: bool = False) -> int:
        if compress:
            data = zlib.compress(data)
            extra += " /Filter /FlateDecode"
        return self.add(f"<< /Length {len(data)}{extra} >>\nstream\n".encode() + data + b"\nendstream")

    def finish(self, root: int, broken_xref: bool = False) -> bytes:
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for n, body in enumerate(self.objects, start=1):
            offsets.append(len(out))
            out += f"{n} 0 obj\n".encode() + body + b"\nendobj\n"
        xref = len(out)
        out += f"xref\n0 {len(offsets) + 1}\n0000000000 65535 f \n".encode()
        for off in offsets:
            out += f"{off + (7 if broken_xref else 0):010d} 00000 n \n".encode()
        out += f"trailer\n<< /Size {len(offsets) + 1} /Root {root} 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
        return bytes(out)


def one_page_pdf(content: bytes, fonts: dict[str, int] | None = None, writer: PdfWriter | None = None,
                 xobjects: dict[str, int] | None = None, broken_xref: bool = False) -> bytes:
    """A single A4 page drawing `content` with the given font objects."""
    w = writer or PdfWriter()
    if fonts is None:
        fonts = {"F1": w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")}
    font_dict = " ".join(f"/{name} {num} 0 R" for name, num in fonts.items())
    xobject_dict = " ".join(f"/{name} {num} 0 R" for name, num in (xobjects or {}).items())
    contents = w.stream(content)
    page = w.add(
        f"<< /Type /Page /Parent {len(w.objects) + 2} 0 R /MediaBox [0 0 595 842] "
        f"/Resources << /Font << {font_dict} >> /XObject << {xobject_dict} >> >> /Contents {contents} 0 R >>"
    )
    pages = w.add(f"<< /Type /Pages /Count 1 /Kids [{page} 0 R] >>")
    root = w.add(f"<< /Type /Catalog /Pages {pages} 0 R >>")
    return w.finish(root, broken_xref=broken_xref)


def one_page_listed(times: int) -> bytes:
    """One page listed `times` times, in a Flate object stream with a
    cross-reference stream: a few kilobytes for millions of entries."""
    header = b"2 0 "
    pages = b"<< /Type /Pages /Count %d /Kids [" % times + b"3 0 R " * times + b"] >>"
    stream = zlib.compress(header + pages, 9)
    out = bytearray(b"%PDF-1.7\n")
    offsets = {}
    for num, body in [(1, b"<< /Type /Catalog /Pages 2 0 R >>"), (3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"),
                      (4, b"<< /Type /ObjStm /N 1 /First %d /Length %d /Filter /FlateDecode >>\nstream\n" % (len(header), len(stream))
                       + stream + b"\nendstream")]:
        offsets[num] = len(out)
        out += b"%d 0 obj\n" % num + body + b"\nendobj\n"
    xref_at = len(out)
    rows = b"".join([b"\0" * 5 + b"\xff\xff", b"\1" + offsets[1].to_bytes(4, "big") + b"\0\0", b"\2" + (4).to_bytes(4, "big") + b"\0\0",
                     b"\1" + offsets[3].to_bytes(4, "big") + b"\0\0", b"\1" + offsets[4].to_bytes(4, "big") + b"\0\0",
                     b"\1" + xref_at.to_bytes(4, "big") + b"\0\0"])
    out += b"5 0 obj\n<< /Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R /Length %d >>\nstream\n" % len(rows) + rows + b"\nendstream\nendobj\n"
    out += b"startxref\n%d\n%%%%EOF\n" % xref_at
    return bytes(out)
