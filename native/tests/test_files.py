"""File intake: kinds from content, pictures cleaned of metadata, picture sizes."""
from __future__ import annotations

import io
import json
import shutil
import struct
import subprocess
import zlib

import pytest
from PIL import Image, PngImagePlugin

import vostrelane_native as vn

PNG = ("image", "image/png")
JPEG = ("image", "image/jpeg")
GIF = ("image", "image/gif")
WEBP = ("image", "image/webp")
PDF = ("pdf", "application/pdf")
TEXT = ("text", "text/plain; charset=utf-8")

# Values planted in the fixtures' metadata; none may survive cleaning.
SECRETS = ("SecretCamera", "SecretModel", "SecretAuthor", "SecretComment", "SecretText", "GPS", "2024:01:02")

XMP = (
    b"<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
    b"<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
    b"<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:creator><rdf:Seq>"
    b"<rdf:li>SecretAuthor</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>"
    b"<?xpacket end='w'?>"
)


def picture(size=(7, 5)) -> Image.Image:
    im = Image.new("RGB", size)
    im.putdata([((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256) for y in range(size[1]) for x in range(size[0])])
    return im


def exif_bytes() -> bytes:
    exif = Image.Exif()
    exif[0x010F] = "SecretCamera"
    exif[0x0110] = "SecretModel"
    exif[0x0132] = "2024:01:02 03:04:05"
    exif[0x8825] = {1: "N", 2: (1.0, 2.0, 3.0)}  # GPS latitude
    return exif.tobytes()


def png_chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_with_metadata() -> bytes:
    info = PngImagePlugin.PngInfo()
    info.add_text("Author", "SecretAuthor")
    info.add_itxt("Comment", "SecretComment", zip=False)
    info.add_text("Title", "SecretText", zip=True)  # zTXt
    out = io.BytesIO()
    picture().save(out, "PNG", pnginfo=info, exif=exif_bytes())
    data = out.getvalue()
    # A tIME chunk right after IHDR, and bytes after IEND.
    ihdr_end = 8 + 25
    time_chunk = png_chunk(b"tIME", struct.pack(">HBBBBB", 2024, 1, 2, 3, 4, 5))
    return data[:ihdr_end] + time_chunk + data[ihdr_end:] + b"trailing SecretText"


def jpeg_bytes(exif: bool = True, **options) -> bytes:
    out = io.BytesIO()
    extra = {"exif": exif_bytes(), "comment": b"SecretComment"} if exif else {}
    picture((24, 16)).save(out, "JPEG", quality=90, **extra, **options)
    return out.getvalue()


def with_segment(jpeg: bytes, marker: int, payload: bytes) -> bytes:
    """Inserts a segment right after the start-of-image marker."""
    return jpeg[:2] + bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload + jpeg[2:]


def jpeg_with_metadata(**options) -> bytes:
    data = jpeg_bytes(**options)
    data = with_segment(data, 0xE1, b"http://ns.adobe.com/xap/1.0/\x00" + XMP)
    data = with_segment(data, 0xED, b"Photoshop 3.0\x00SecretText")
    # A motion-photo style appendix: a second picture with its own EXIF.
    return data + jpeg_bytes()


def webp_with_metadata(lossless: bool) -> bytes:
    out = io.BytesIO()
    picture().save(out, "WEBP", exif=exif_bytes(), xmp=XMP, lossless=lossless)
    return out.getvalue()


def riff_chunks(data: bytes) -> list[tuple[bytes, bytes]]:
    chunks, pos = [], 12
    while pos + 8 <= len(data):
        kind, size = data[pos : pos + 4], struct.unpack("<I", data[pos + 4 : pos + 8])[0]
        chunks.append((kind, data[pos + 8 : pos + 8 + size]))
        pos += 8 + size + (size & 1)
    return chunks


def pixels(data: bytes) -> bytes:
    with Image.open(io.BytesIO(data)) as im:
        return im.convert("RGB").tobytes()


def exiftool_report(data: bytes, tmp_path) -> str:
    path = tmp_path / "picture"
    path.write_bytes(data)
    out = subprocess.run(["exiftool", "-a", "-u", "-G1", "-j", str(path)], capture_output=True, text=True, check=True)
    return json.dumps(json.loads(out.stdout)[0])


@pytest.mark.parametrize(
    ("data", "expected"),
    [
        (b"", TEXT),
        (b"\xef\xbb\xbf", TEXT),
        ("plain words, caf\u00e9 \u2192 \u00fcber\r\n\t\f".encode(), TEXT),
        (b"\xef\xbb\xbfnot <html> at the start", TEXT),
        (b"GIF89", TEXT),  # too short for the GIF signature, but plain text
        (b"%PDF", TEXT),
        (b"   \n\t<HTML><body>", None),
        (b"<!DocType html>", None),
        (b"\xef\xbb\xbf <svg xmlns='http://www.w3.org/2000/svg'/>", None),
        (b"<?XML version='1.0'?>", None),
        (b" " * 80 + b"<html>", None),  # leading white space is dropped before the cut
        ("\u00a0\u3000\r\n<svg>".encode(), None),  # Unicode white space counts too
        (b"text with a NUL \x00", None),
        (b"bell \x07", None),
        (b"delete \x7f", None),
        ("next line \u0085".encode(), None),  # a C1 control
        (b"\xc0\x80", None),  # overlong
        (b"\xed\xa0\x80", None),  # a surrogate
        (b"cut \xe2\x82", None),  # truncated sequence
        (b"\x89PNG\r\n\x1a\n", PNG),
        (b"\x89PNG\r\n\x1a", None),
        (b"\xff\xd8\xff", JPEG),
        (b"GIF87a", GIF),
        (b"GIF89a\x01\x00", GIF),
        (b"RIFF\x04\x00\x00\x00WEBP", WEBP),
        (b"RIFF\x04\x00\x00\x00WAVE", None),
        (b"%PDF-1.7\n", PDF),
        (b"\x00\x01\x02\x03", None),
    ],
)
def test_sniff(data, expected):
    assert vn.files_sniff(data) == expected


@pytest.mark.parametrize("function", [vn.files_sniff, vn.files_clean, vn.files_dimensions, vn.files_pdf_text])
@pytest.mark.parametrize("value", [bytearray(b"GIF89a"), memoryview(b"GIF89a"), "GIF89a", None])
def test_only_bytes_are_taken(function, value):
    with pytest.raises(TypeError) as info:
        function(value)
    assert "while processing 'data'" in info.value.__notes__


def test_docstrings():
    assert vn.files_sniff.__doc__ == (
        "What these bytes are, from their content: (kind, media type), or None if not accepted."
    )
    assert vn.files_clean.__doc__ == (
        "The picture without its hidden metadata (location, device, time); other files unchanged."
    )
    assert vn.files_pdf_text.__doc__ == "A PDF's text, page by page."
    assert vn.files_dimensions.__doc__ is None
    assert vn.files_dimensions.__text_signature__ == "(data)"


needs_exiftool = pytest.mark.skipif(shutil.which("exiftool") is None, reason="exiftool is not installed")


@needs_exiftool
@pytest.mark.parametrize(
    "make",
    [
        png_with_metadata,
        jpeg_with_metadata,
        lambda: jpeg_with_metadata(progressive=True),
        lambda: webp_with_metadata(lossless=True),
        lambda: webp_with_metadata(lossless=False),
    ],
    ids=["png", "jpeg", "jpeg-progressive", "webp-lossless", "webp-lossy"],
)
def test_clean_removes_all_metadata_and_keeps_the_picture(make, tmp_path):
    original = make()
    before = exiftool_report(original, tmp_path)
    assert any(s in before for s in SECRETS), "the fixture carries no metadata"
    cleaned = vn.files_clean(original)
    after = exiftool_report(cleaned, tmp_path)
    assert [s for s in SECRETS if s in after] == []
    assert "Warning" not in json.loads(after), after
    assert pixels(cleaned) == pixels(original)
    assert vn.files_sniff(cleaned) == vn.files_sniff(original)
    assert vn.files_clean(cleaned) == cleaned  # cleaning is idempotent


def test_png_keeps_every_other_chunk_whole_and_stops_after_iend():
    original = png_with_metadata()
    cleaned = vn.files_clean(original)
    out = io.BytesIO()
    picture().save(out, "PNG")
    assert cleaned == out.getvalue()  # what Pillow writes without the metadata, byte for byte


def test_jpeg_drops_only_the_metadata_segments_and_what_follows_the_end_marker():
    plain = jpeg_bytes(exif=False)
    dirty = with_segment(plain, 0xE1, b"Exif\x00\x00SecretCamera")
    dirty = with_segment(dirty, 0xFE, b"SecretComment")
    dirty = with_segment(dirty, 0xED, b"Photoshop 3.0\x00SecretText")
    assert vn.files_clean(dirty + b"\x00\x00appended video" + jpeg_bytes()) == plain
    assert plain[2:4] == b"\xff\xe0"  # the JFIF segment and the tables remain
    assert b"\xff\xdb" in vn.files_clean(dirty)


def test_jpeg_truncated_inside_the_scan_keeps_what_there_is():
    plain = jpeg_bytes(exif=False)
    truncated = plain[: len(plain) - 40]
    assert vn.files_clean(with_segment(truncated, 0xE1, b"Exif\x00\x00x")) == truncated


def test_jpeg_segments_between_scans_and_their_fill_bytes():
    scan = b"\xff\xda\x00\x02" + b"\x12\xff\x00\x34\xff\xd3"  # stuffing and a restart stay in the data
    app1 = b"\xff\xe1\x00\x04ab"
    tables = b"\xff\xc4\x00\x03\x01"
    data = b"\xff\xd8" + scan + b"\xff\xff" + app1 + b"\xa2\x00\x10" + tables + scan + b"\xff\xed\x00\x03c\xff\xd9extra"
    expected = b"\xff\xd8" + scan + b"\xa2\x00\x10" + tables + scan + b"\xff\xd9"
    # The fill bytes before a dropped segment go with it: a stray FF would
    # pair with the next byte (A2) into a marker when the result is read again.
    assert vn.files_clean(data) == expected
    assert vn.files_clean(expected) == expected


def test_webp_drops_exif_and_xmp_clears_their_flags_and_fixes_the_size():
    original = webp_with_metadata(lossless=True)
    cleaned = vn.files_clean(original)
    kinds = [kind for kind, _ in riff_chunks(cleaned)]
    assert b"EXIF" not in kinds and b"XMP " not in kinds
    assert kinds[0] == b"VP8X"
    assert riff_chunks(original)[0][1][0] & 0x0C == 0x0C
    assert riff_chunks(cleaned)[0][1][0] & 0x0C == 0
    assert riff_chunks(cleaned)[0][1][1:] == riff_chunks(original)[0][1][1:]
    assert struct.unpack("<I", cleaned[4:8])[0] == len(cleaned) - 8


def riff(*chunks: bytes) -> bytes:
    body = b"".join(chunks)
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WEBP" + body


def test_webp_padding_and_a_short_tail():
    odd = b"ABCD" + struct.pack("<I", 3) + b"xyz\x00"  # odd size, with its pad byte
    exif = b"EXIF" + struct.pack("<I", 2) + b"ex"
    last = b"LAST" + struct.pack("<I", 1) + b"z"  # the final pad byte is missing: tolerated
    assert vn.files_clean(riff(odd, exif, last)) == riff(odd, last)
    assert vn.files_clean(riff(odd, b"\x01\x02\x03")) == riff(odd)  # fewer than 8 bytes left: dropped


def test_other_kinds_come_back_unchanged():
    gif = io.BytesIO()
    picture().save(gif, "GIF", comment=b"kept")
    for data in (gif.getvalue(), b"%PDF-1.4\n%%EOF\n", b"plain text\n", b""):
        assert vn.files_clean(data) == data


def png_of_chunks(*chunks: bytes) -> bytes:
    return b"\x89PNG\r\n\x1a\n" + b"".join(chunks)


IHDR = png_chunk(b"IHDR", struct.pack(">IIBBBBB", 7, 5, 8, 2, 0, 0, 0))


@pytest.mark.parametrize(
    ("data", "message"),
    [
        (b"\x00\x01\x02\x03", "not a kind of file that is accepted"),
        (b"\x89PNG\r\n\x1a\n", "a PNG without its end"),
        (png_of_chunks(IHDR), "a PNG without its end"),
        (png_of_chunks(IHDR, b"\x00\x00"), "a PNG without its end"),
        (png_of_chunks(IHDR, struct.pack(">I", 0xFFFFFFF0) + b"IDAT" + b"\x00" * 8), "a damaged PNG"),
        (png_of_chunks(IHDR[:-5]), "a damaged PNG"),  # the chunk is cut short
        (b"\xff\xd8\xff", "a JPEG without image data"),
        (b"\xff\xd8\xff\xe0\x00\x04\x00\x00", "a JPEG without image data"),
        (b"\xff\xd8\xff\xe0\x00\x01\x00\x00", "a damaged JPEG"),
        (b"\xff\xd8\xff\xe0\x00\x00\x00\x00", "a damaged JPEG"),
        (b"\xff\xd8\xff\xe0\x00\x40\x00\x00", "a damaged JPEG"),
        (b"\xff\xd8\xff\xe0\x00\x02\x00\x00\x00\x00", "a damaged JPEG"),
        (b"RIFF\x00\x00\x00\x00WEBPVP8L" + struct.pack("<I", 100) + b"\x00" * 10, "a damaged WebP"),
    ],
)
def test_clean_refusals(data, message):
    with pytest.raises(ValueError) as info:
        vn.files_clean(data)
    assert str(info.value) == message


def encoded(fmt: str, size=(7, 5), **options) -> bytes:
    out = io.BytesIO()
    picture(size).save(out, fmt, **options)
    return out.getvalue()


@pytest.mark.parametrize(
    ("data", "expected"),
    [
        (encoded("PNG", (300, 2)), (300, 2)),
        (encoded("JPEG", (17, 300)), (17, 300)),
        (encoded("JPEG", (640, 3), exif=exif_bytes()), (640, 3)),  # frame header after a large APP1
        (encoded("JPEG", (33, 9), progressive=True), (33, 9)),
        (encoded("GIF", (513, 7)), (513, 7)),
        (encoded("WEBP", (301, 7), lossless=False), (301, 7)),
        (encoded("WEBP", (301, 7), lossless=True), (301, 7)),
        (encoded("WEBP", (16383, 1), lossless=True), (16383, 1)),
        (encoded("WEBP", (9, 4), exif=exif_bytes()), (9, 4)),  # VP8X
        (b"GIF89a\x01", None),  # 7 bytes: too short, not an error
        (b"\x89PNG\r\n\x1a\n" + b"\x00" * 15, None),
        (b"\xff\xd8\xff\xe0\x00\x10" + b"\x00" * 14, None),  # no frame header
        (b"\xff\xd8\xff\xe0\x00\x00" + b"\x00" * 14, None),  # a zero length still moves on
        (b"RIFF\x00\x00\x00\x00WEBPVP8Z" + b"\x00" * 20, None),
        (b"RIFF\x00\x00\x00\x00WEBPVP8 " + b"\x00" * 8, None),
        (b"%PDF-1.4\n", None),
        (b"just text", None),
    ],
)
def test_dimensions(data, expected):
    assert vn.files_dimensions(data) == expected


def test_dimensions_refuse_unaccepted_bytes():
    with pytest.raises(ValueError, match="^not a kind of file that is accepted$"):
        vn.files_dimensions(b"\x00\x01\x02")
