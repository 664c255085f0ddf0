"""Packages that must be refused, for the update tests.

    update_packages.py KIND OUT

KIND: dotdot, absolute, through-link, device, no-program, truncated (a good
package cut short).
"""
import io
import sys
import tarfile


def add_file(tar, name, data=b"x", mode=0o644):
    info = tarfile.TarInfo(name)
    info.size = len(data)
    info.mode = mode
    tar.addfile(info, io.BytesIO(data))


def add_program(tar):
    add_file(tar, "vostrelane_console", b"#!/bin/sh\n", 0o755)


def main():
    kind, out = sys.argv[1], sys.argv[2]
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w:gz") as tar:
        add_program(tar)
        if kind == "dotdot":
            add_file(tar, "../escaped")
        elif kind == "absolute":
            add_file(tar, "/tmp/vostrelane-absolute-escape")
        elif kind == "through-link":
            link = tarfile.TarInfo("runtime")
            link.type = tarfile.SYMTYPE
            link.linkname = "../../.."
            tar.addfile(link)
            add_file(tar, "runtime/escaped")
        elif kind == "device":
            device = tarfile.TarInfo("null")
            device.type = tarfile.CHRTYPE
            device.devmajor, device.devminor = 1, 3
            tar.addfile(device)
        elif kind == "no-program":
            pass
        elif kind == "truncated":
            add_file(tar, "runtime/big", bytes(range(256)) * 4000)
        else:
            raise SystemExit(f"unknown kind {kind}")
    data = buffer.getvalue()
    if kind == "no-program":
        buffer = io.BytesIO()
        with tarfile.open(fileobj=buffer, mode="w:gz") as tar:
            add_file(tar, "runtime/app/readme.txt")
        data = buffer.getvalue()
    if kind == "truncated":
        data = data[: len(data) // 2]
    open(out, "wb").write(data)


if __name__ == "__main__":
    main()
