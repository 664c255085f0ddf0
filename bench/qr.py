"""QR images: qr_svg against `segno` for an otpauth provisioning URI, both
making the symbol at level M (no boost) and writing it as SVG text.

Times are the process's CPU time (as openssl speed counts), so other work on a
shared machine disturbs the figures less."""
from __future__ import annotations

import argparse
import io
import time

import segno

import vostrelane_native as vn

URI = vn.totp_uri("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP", "Vostrelane NOC", "operator@example.net")


def segno_svg(text: str) -> str:
    out = io.BytesIO()
    segno.make_qr(text, error="m", boost_error=False).save(out, kind="svg", scale=7, border=4, xmldecl=True)
    return out.getvalue().decode()


def per_call(fn, calls: int) -> float:
    best = float("inf")
    for _ in range(3):
        began = time.process_time()
        for _ in range(calls):
            fn()
        best = min(best, (time.process_time() - began) / calls)
    return best


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--calls", type=int, default=200, help="calls per round (default 200)")
    args = parser.parse_args()
    ours = per_call(lambda: vn.qr_svg(URI), args.calls * 5)
    peer = per_call(lambda: segno_svg(URI), args.calls)
    print(f"qr_svg of a {len(URI)}-character otpauth URI: {ours * 1e6:.0f} µs; segno: {peer * 1e6:.0f} µs; "
          f"ratio {peer / ours:.1f}x (peer time / ours; goal 10x)")


if __name__ == "__main__":
    main()
