"""Syslog parsing: syslog_parse against a pure-Python parser on the `regex` package with the
same patterns (native/tests/syslog_peer.py), on typical RouterOS lines (half with a BSD
header, half without), and the native lines per second on one core."""
from __future__ import annotations

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "native" / "tests"))

import vostrelane_native as vn  # noqa: E402
from support.timing import alternating  # noqa: E402
from syslog_peer import parse as peer_parse  # noqa: E402

LINES = 100_000


def routeros_lines(n: int) -> list[str]:
    lines = []
    for i in range(n):
        if i % 2:
            lines.append(f"<30>Dec 15 19:41:{i % 60:02d} router-core-{i % 7:02d} system,info,account "
                         f"user admin logged in from 10.0.{i % 256}.{i % 250} via ssh")
        else:
            lines.append(f"<134>firewall,info input: in:ether{i % 5} out:(unknown 0), src-mac "
                         f"00:0c:29:ab:cd:{i % 99:02d}, proto TCP (SYN), 203.0.113.{i % 250}:{40000 + i % 9999}"
                         f"->10.0.0.1:22, len 60")
    return lines




def each(parse, lines) -> None:
    # Each record is dropped at once, as a collector does once it has stored it.
    for line in lines:
        parse(line)


def main() -> None:
    lines = routeros_lines(LINES)
    assert all(vn.syslog_parse(l) == peer_parse(l) for l in lines[:1000])
    sample = lines[: LINES // 5]  # the peer reads a fifth, scaled up
    ours, peer = alternating(lambda: each(vn.syslog_parse, lines), lambda: each(peer_parse, sample))
    peer *= 5
    rate = LINES / ours
    print(f"syslog_parse: {rate / 1e6:.2f} M lines/s on one core ({ours / LINES * 1e9:.0f} ns a line); "
          f"regex peer: {LINES / peer / 1e6:.3f} M lines/s; ratio {peer / ours:.1f}x (goal 10x, 1 M lines/s)")


if __name__ == "__main__":
    main()
