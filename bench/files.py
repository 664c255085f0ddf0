"""Picture cleaning: files_clean on a 12-megapixel JPEG carrying EXIF, XMP and
an appended second picture, against a plain copy of the same bytes. The goal
is to be bounded by the copy (a ratio near 1)."""
from __future__ import annotations

import io
import struct

from PIL import Image

import vostrelane_native as vn
from support.timing import best_wall

ROUNDS = 7


def big_jpeg() -> bytes:
    # Noise compresses about as badly as a photo, so the file has a photo's size.
    image = Image.merge("RGB", [Image.effect_noise((4000, 3000), 40 + 10 * i) for i in range(3)])
    exif = Image.Exif()
    exif[0x010F] = "Camera"
    out = io.BytesIO()
    image.save(out, "JPEG", quality=92, exif=exif.tobytes())
    data = out.getvalue()
    xmp = b"http://ns.adobe.com/xap/1.0/\x00" + b"<x:xmpmeta/>" * 100
    data = data[:2] + b"\xff\xe1" + struct.pack(">H", len(xmp) + 2) + xmp + data[2:]
    return data + data[: len(data) // 4]  # an appended picture, as motion photos carry


def best(fn) -> float:
    return best_wall(fn, ROUNDS)


def main() -> None:
    data = big_jpeg()
    cleaned = vn.files_clean(data)
    ours = best(lambda: vn.files_clean(data))
    copy = best(lambda: memoryview(data).tobytes())
    print(f"files_clean, 12 MP JPEG of {len(data) / 1e6:.1f} MB (to {len(cleaned) / 1e6:.1f} MB): "
          f"{ours * 1000:.2f} ms; plain byte copy: {copy * 1000:.2f} ms; ratio {ours / copy:.2f}x "
          f"(our time / copy; goal near 1)")
    sniff = best(lambda: (vn.files_sniff(data), vn.files_dimensions(data)))
    print(f"files_sniff + files_dimensions on it: {sniff * 1e6:.1f} us")


if __name__ == "__main__":
    main()
