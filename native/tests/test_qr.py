"""QR images: the SVG's exact shape, and every image read back by `zxing-cpp`
after rasterising its path (versions checked against `segno`)."""
from __future__ import annotations

import random
import re

import numpy as np
import pytest
import segno
import zxingcpp

import vostrelane_native as vn

SVG = re.compile(
    r'<\?xml version="1\.0" standalone="yes"\?>'
    r'<svg xmlns="http://www\.w3\.org/2000/svg" version="1\.1" width="(\d+)" height="\1" viewBox="0 0 \1 \1"'
    r' shape-rendering="crispEdges"><rect x="0" y="0" width="\1" height="\1" fill="#ffffff"/>'
    r'<path fill="#000000" d="((?:M\d+ \d+h\d+v\d+H\d+V\d+)*)"/></svg>'
)
SQUARE = re.compile(r"M(\d+) (\d+)h(\d+)v(\d+)H(\d+)V(\d+)")


def modules(svg: str) -> tuple[np.ndarray, int]:
    """The symbol with its quiet zone, one array cell per module (True = dark), and the module size."""
    match = SVG.fullmatch(svg)
    assert match, svg[:300]
    side = int(match.group(1))
    squares = [tuple(map(int, s)) for s in SQUARE.findall(match.group(2))]
    size = squares[0][2]
    assert side % size == 0
    grid = np.zeros((side // size, side // size), bool)
    last = (-1, -1)
    for x, y, h, v, back_x, back_y in squares:
        assert h == v == size and back_x == x and back_y == y and x % size == 0 and y % size == 0
        assert (y, x) > last  # row by row, left to right
        last = (y, x)
        grid[y // size, x // size] = True
    return grid, size


def read_back(svg: str) -> bytes:
    grid, _ = modules(svg)
    image = np.where(grid, 0, 255).astype(np.uint8)
    found = zxingcpp.read_barcode(np.kron(image, np.ones((3, 3), np.uint8)), formats=zxingcpp.BarcodeFormat.QRCode)
    assert found is not None, "no QR code found"
    return found.bytes


def side_for(width: int) -> int:
    cells = width + 8
    return cells * -(-200 // cells)


def texts():
    rng = random.Random(8)
    printable = "".join(chr(c) for c in range(32, 127))
    out = ["0", "0123456789" * 3, "HELLO WORLD $%*+-./:", "otpauth://totp/Vostrelane:ops%40example.net?secret="
           "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP&issuer=Vostrelane&algorithm=SHA1&digits=6&period=30",
           "é😀 ünïcode", "a\x00b", "\x00", "\x00\x01\x02\x7f\x80\xff", "\ufeff\u200b"]
    for n in (1, 2, 14, 15, 40, 100, 271, 500, 1000, 1500, 2000, 2331):
        out.append("".join(rng.choice(printable) for _ in range(n)))
    return out


@pytest.mark.parametrize("text", texts(), ids=lambda t: f"{len(t)}:{t[:12]!r}")
def test_images_read_back(text):
    svg = vn.qr_svg(text)
    assert read_back(svg) == text.encode()
    grid, size = modules(svg)
    width = grid.shape[0] - 8
    assert not grid[:4].any() and not grid[-4:].any() and not grid[:, :4].any() and not grid[:, -4:].any()
    assert grid.shape[0] * size == side_for(width)
    if text.isascii() and "\x00" not in text:
        assert width == segno.make_qr(text, error="m", boost_error=False).symbol_size(border=0)[0]


def test_empty_text_is_a_version_1_symbol():
    svg = vn.qr_svg("")
    grid, size = modules(svg)
    assert (grid.shape[0], size) == (29, 7)
    assert SVG.fullmatch(svg).group(1) == "203"


@pytest.mark.parametrize(
    ("width", "side"), [(21, 203), (25, 231), (57, 260), (177, 370)],
)
def test_module_size_gives_at_least_200_pixels(width, side):
    assert side_for(width) == side


@pytest.mark.parametrize(
    ("fits", "too_long"),
    [("7" * 5596, "7" * 5597), ("A" * 3391, "A" * 3392), ("a" * 2331, "a" * 2332), ("é" * 1165, "é" * 1166)],
)
def test_capacity_at_level_m(fits, too_long):
    grid, _ = modules(vn.qr_svg(fits))
    assert grid.shape[0] == 177 + 8
    with pytest.raises(ValueError, match="^too long for a QR code$"):
        vn.qr_svg(too_long)


@pytest.mark.parametrize("text", ["HELLO", "1", "a" * 20])
def test_level_stays_m_where_a_higher_one_would_fit(text):
    # These fit their version at a higher level too; the level must not be raised.
    grid, _ = modules(vn.qr_svg(text))
    image = np.kron(np.where(grid, 0, 255).astype(np.uint8), np.ones((3, 3), np.uint8))
    found = zxingcpp.read_barcode(image, formats=zxingcpp.BarcodeFormat.QRCode)
    assert found is not None and found.ec_level == "M"
    assert segno.make_qr(text, error="m", boost_error=True).error in ("Q", "H")


def test_argument_type():
    with pytest.raises(TypeError) as info:
        vn.qr_svg(b"bytes")
    assert "while processing 'text'" in info.value.__notes__
