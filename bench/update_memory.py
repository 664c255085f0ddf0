"""Self-update memory: the console's update facility downloads a 100 MB
package over HTTPS, checks its signature and installs it, against curl
downloading the same package and minisign verifying it, in the same run. The
goal is flat resident memory: the facility's peak for 100 MB about the same as
for 1 MB, and no more than the peer's.

Needs the console's build (make console) for build/console/console_update_memory_probe."""
from __future__ import annotations

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parent.parent
PROBE = REPOSITORY / "build" / "console" / "console_update_memory_probe"
SERVER = REPOSITORY / "console" / "tests" / "update_server.py"
PACKAGE_SCRIPT = REPOSITORY / "scripts" / "console-package"
DIST = REPOSITORY / "dist"
PLATFORM = "linux-x86_64"
MB = 1_000_000


def sh(*command) -> None:
    subprocess.run([str(c) for c in command], check=True, capture_output=True)


def peak_of(*command) -> tuple[int, str]:
    """Runs `command` under GNU time; answers its peak resident memory in kB and its output.
    Not through wait4 here: a child spawned from this interpreter inherits the
    interpreter's own peak in its count."""
    with tempfile.NamedTemporaryFile("r") as peak:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, *map(str, command)],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise SystemExit(f"{command[0]} failed: {done.stdout}{done.stderr}")
        return int(peak.read().split()[-1]), done.stdout


def make_channel(folder: Path) -> tuple[Path, str]:
    """Release keys and an authority with a certificate for 127.0.0.1."""
    sh("minisign", "-G", "-f", "-W", "-p", folder / "release.pub", "-s", folder / "release.key")
    sh("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "1",
       "-subj", "/CN=bench-ca", "-keyout", folder / "ca.key", "-out", folder / "ca.pem")
    sh("openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj", "/CN=127.0.0.1",
       "-keyout", folder / "server.key", "-out", folder / "server.csr")
    (folder / "san.ext").write_text("subjectAltName=IP:127.0.0.1\n")
    sh("openssl", "x509", "-req", "-days", "1", "-in", folder / "server.csr", "-CA", folder / "ca.pem",
       "-CAkey", folder / "ca.key", "-CAcreateserial", "-extfile", folder / "san.ext", "-out", folder / "server.pem")
    return folder / "release.key", base64.b64encode((folder / "release.pub").read_bytes()).decode()


def make_package(folder: Path, size: int, served: Path, secret_key: Path) -> Path:
    """A layout whose bulk is `size` bytes of noise (the package is about as big), packed and signed."""
    layout = folder / f"layout-{size}"
    (layout / "runtime").mkdir(parents=True)
    (layout / "vostrelane_console").write_text("#!/bin/sh\n")
    (layout / "vostrelane_console").chmod(0o755)
    with open(layout / "runtime" / "bulk", "wb") as bulk:
        for _ in range(size // MB):
            bulk.write(os.urandom(MB))
    package = served / f"package-{size}.tar.gz"
    sh(PACKAGE_SCRIPT, layout, package)
    sh("minisign", "-S", "-s", secret_key, "-m", package, "-x", f"{package}.minisig",
       "-t", f"version:0.1.3 platform:{PLATFORM}")
    shutil.rmtree(layout)
    return package


def offer(served: Path, address: str, package: Path) -> None:
    signature = base64.b64encode(Path(f"{package}.minisig").read_bytes()).decode()
    (served / "latest.json").write_text(json.dumps({
        "version": "0.1.3", "platforms": {PLATFORM: {"url": f"{address}/{package.name}", "signature": signature}}}))


def facility_peaks(folder: Path, address: str, public_key: str, ca: Path) -> dict:
    root = folder / "root"
    shutil.rmtree(root, ignore_errors=True)
    (root / "versions" / "0.1.2").mkdir(parents=True)
    (root / "current").symlink_to("versions/0.1.2")
    whole, text = peak_of(PROBE, f"{address}/latest.json", public_key, ca, root, folder / "updates")
    peaks = json.loads(text.strip().splitlines()[-1])
    peaks["whole_kb"] = whole
    return peaks


def peer_peak(folder: Path, address: str, package: Path, ca: Path) -> tuple[int, int]:
    fetched = folder / "fetched.tar.gz"
    curl, _ = peak_of("curl", "-sSf", "--cacert", ca, "-o", fetched, f"{address}/{package.name}")
    minisign, _ = peak_of("minisign", "-Vq", "-p", folder / "release.pub", "-m", fetched, "-x", f"{package}.minisig")
    fetched.unlink()
    return curl, minisign


def real_package_size(folder: Path) -> int | None:
    if not (DIST / "vostrelane_console").exists():
        return None
    package = folder / "dist.tar.gz"
    sh(PACKAGE_SCRIPT, DIST, package)
    size = package.stat().st_size
    package.unlink()
    return size


def main() -> None:
    if not PROBE.exists():
        print(f"update memory: skipped, {PROBE.relative_to(REPOSITORY)} is not built (make console)")
        return
    with tempfile.TemporaryDirectory(prefix="vostrelane-update-bench-") as scratch:
        folder = Path(scratch)
        served = folder / "served"
        served.mkdir()
        secret_key, public_key = make_channel(folder)
        small = make_package(folder, 1 * MB, served, secret_key)
        big = make_package(folder, 100 * MB, served, secret_key)
        size = big.stat().st_size
        server = subprocess.Popen([sys.executable, SERVER, served, folder / "server.pem", folder / "server.key"],
                                  stdout=subprocess.PIPE, text=True)
        try:
            address = f"https://127.0.0.1:{int(server.stdout.readline())}"
            offer(served, address, small)
            small_peaks = facility_peaks(folder, address, public_key, folder / "ca.pem")
            offer(served, address, big)
            big_peaks = facility_peaks(folder, address, public_key, folder / "ca.pem")
            curl, minisign = peer_peak(folder, address, big, folder / "ca.pem")
        finally:
            server.terminate()
            server.wait(timeout=10)
        real = real_package_size(folder)

    def mb(kb: int) -> str:
        return f"{kb / 1000:.1f} MB"

    print(f"update, {size / MB:.0f} MB package: download + signature check peak {mb(big_peaks['download_kb'])}, "
          f"install peak {mb(big_peaks['install_kb'])}, whole process {mb(big_peaks['whole_kb'])}")
    print(f"  the same for a 1 MB package: {mb(small_peaks['download_kb'])}, {mb(small_peaks['install_kb'])}, "
          f"{mb(small_peaks['whole_kb'])}; ratio 100 MB / 1 MB (whole process) "
          f"{big_peaks['whole_kb'] / small_peaks['whole_kb']:.2f} (goal near 1: flat)")
    peer = max(curl, minisign)
    print(f"  peer: curl {mb(curl)}, minisign -V {mb(minisign)}; ratio ours (whole process) / peer "
          f"{big_peaks['whole_kb'] / peer:.2f}")
    if real is not None:
        print(f"  the real package of dist/: {real / MB:.1f} MB")


if __name__ == "__main__":
    main()
