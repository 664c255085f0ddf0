"""Self-update end to end, under Xvfb: an installation ROOT whose current copy
is the test program as 0.1.2, and a download server (HTTPS, a throw-away
authority) offering 0.1.3, packed and signed by the release script with keys
made here. The test page makes an account on the local platform, downloads,
stops the platform, installs and restarts; as 0.1.3 it signs in with the same
account and paints itself green. A signed package that escapes its folder is
refused after the stop: the installation stays as it was and the platform
starts again."""
from __future__ import annotations

import base64
import hashlib
import json
import os
import shutil
import stat
import subprocess
from dataclasses import dataclass
from pathlib import Path

import pytest

from console_harness import (DIST, GREEN, ROOT, SCREENSHOTS, TEST_PAGE_PROGRAM, console_home, platform_healthy,
                             platform_log, platform_port_shared, stop_the_platform, wait_for_verdict, wait_until)

UPDATE_SERVER = ROOT / "console" / "tests" / "update_server.py"
REFUSED_PACKAGES = ROOT / "console" / "tests" / "update_packages.py"
RELEASE_SCRIPT = ROOT / "scripts" / "console-release"
PLATFORM = "linux-x86_64"
# Two platform starts, two password hashes, a download and an install.
UPDATE_LIMIT_S = 240


def sh(*command: str | Path, **options) -> None:
    subprocess.run([str(c) for c in command], check=True, capture_output=True, timeout=120, **options)


@dataclass
class Channel:
    """The release keys and the download server's certificates, made once per file."""
    folder: Path
    secret_key: Path
    public_setting: str  # Base64 of the public key file, as the console's setting holds it
    authority: Path
    certificate: Path
    certificate_key: Path


@pytest.fixture(scope="module")
def channel(tmp_path_factory) -> Channel:
    folder = tmp_path_factory.mktemp("channel")
    public, secret = folder / "release.pub", folder / "release.key"
    sh("minisign", "-G", "-f", "-W", "-p", public, "-s", secret)
    sh("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "1",
       "-subj", "/CN=test-ca", "-keyout", folder / "ca.key", "-out", folder / "ca.pem")
    sh("openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj", "/CN=127.0.0.1",
       "-keyout", folder / "server.key", "-out", folder / "server.csr")
    (folder / "san.ext").write_text("subjectAltName=IP:127.0.0.1\n")
    sh("openssl", "x509", "-req", "-days", "1", "-in", folder / "server.csr", "-CA", folder / "ca.pem",
       "-CAkey", folder / "ca.key", "-CAcreateserial", "-extfile", folder / "san.ext", "-out", folder / "server.pem")
    return Channel(folder, secret, base64.b64encode(public.read_bytes()).decode(), folder / "ca.pem",
                   folder / "server.pem", folder / "server.key")


@pytest.fixture
def server(channel: Channel, tmp_path: Path):
    """The download server over a folder of the test's; yields the folder and its address."""
    served = tmp_path / "served"
    served.mkdir()
    process = subprocess.Popen([shutil.which("python3"), str(UPDATE_SERVER), str(served), str(channel.certificate),
                                str(channel.certificate_key)], stdout=subprocess.PIPE, text=True)
    try:
        port = int(process.stdout.readline())
        yield served, f"https://127.0.0.1:{port}"
    finally:
        process.terminate()
        process.wait(timeout=10)


def lay_out(folder: Path, version: str, channel: Channel, address: str) -> Path:
    """A copy of dist/ whose program is the test program, set to `version`."""
    shutil.copytree(DIST, folder, symlinks=True)
    shutil.copy2(TEST_PAGE_PROGRAM, folder / "vostrelane_console")
    (folder / "update-test.json").write_text(json.dumps({
        "version": version, "endpoint": f"{address}/latest.json", "public_key": channel.public_setting,
        "ca_file": str(channel.authority)}))
    return folder


def install_root(tmp_path: Path, channel: Channel, address: str) -> Path:
    """ROOT/versions/0.1.2 with ROOT/current naming it, as an installed console."""
    root = tmp_path / "root"
    lay_out(root / "versions" / "0.1.2", "0.1.2", channel, address)
    (root / "current").symlink_to(Path("versions") / "0.1.2")
    return root


def snapshot(root: Path) -> dict[str, tuple]:
    """Every path under ROOT with its type, mode, link target and content hash."""
    seen: dict[str, tuple] = {}
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = Path(folder) / name
            info = path.lstat()
            if stat.S_ISLNK(info.st_mode):
                seen[str(path.relative_to(root))] = ("link", os.readlink(path))
            elif stat.S_ISREG(info.st_mode):
                seen[str(path.relative_to(root))] = ("file", info.st_mode, hashlib.sha256(path.read_bytes()).hexdigest())
            else:
                seen[str(path.relative_to(root))] = ("other", info.st_mode)
    return seen


def platform_processes(console_pid: int) -> list[int]:
    """The platforms this console started (they name it as their parent)."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            words = (entry / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue
        if b"app.cli" in words and b"--parent" in words and str(console_pid).encode() in words:
            found.append(int(entry.name))
    return found


def platform_events(home: Path) -> list[str]:
    lines = platform_log(home).read_text().splitlines()
    return [word for line in lines for word in ("starting on", "stopping:") if word in line]


@pytest.fixture
def console_env(tmp_path: Path):
    if platform_port_shared():
        pytest.skip("port 8000 is in use on this machine's shared loopback")
    env, home = console_home(tmp_path)
    yield env, home
    stop_the_platform(home)


def start_console(root: Path, env: dict, tmp_path: Path) -> subprocess.Popen:
    log = open(tmp_path / "console.log", "wb")
    return subprocess.Popen([str(root / "current" / "vostrelane_console")], env=env, stdout=log,
                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)


def end(console: subprocess.Popen) -> None:
    console.terminate()
    console.wait(timeout=20)


def test_the_installed_copy_updates_itself_and_keeps_the_account(
        window_manager, channel: Channel, server, console_env, tmp_path: Path):
    served, address = server
    env, home = console_env
    root = install_root(tmp_path, channel, address)
    newer = lay_out(tmp_path / "layout-0.1.3", "0.1.3", channel, address)
    notes = tmp_path / "notes.txt"
    notes.write_text("Faster start.\nThe same data.")
    sh(RELEASE_SCRIPT, newer, "0.1.3", address, served, notes,
       env={**os.environ, "VOSTRELANE_RELEASE_KEY": str(channel.secret_key),
            "VOSTRELANE_RELEASE_PUBLIC_KEY": channel.public_setting})
    assert json.loads((served / "latest.json").read_text())["platforms"][PLATFORM]["url"] == (
        f"{address}/vostrelane-0.1.3-{PLATFORM}.tar.gz")

    console = start_console(root, env, tmp_path)
    try:
        shot = tmp_path / "shot.png"
        _, verdict = wait_for_verdict(console, shot, UPDATE_LIMIT_S)
        shutil.copy(shot, SCREENSHOTS / "e2e-screenshot-update.png")
        assert verdict == GREEN, f"the test page did not pass as 0.1.3; see {SCREENSHOTS}"

        # The same process now runs the program of 0.1.3, through current.
        assert Path(os.readlink(f"/proc/{console.pid}/exe")) == root.resolve() / "versions/0.1.3/vostrelane_console"
        assert os.readlink(root / "current") == "versions/0.1.3"
        wait_until(lambda: not (root / "versions" / "0.1.2").exists(), 20, "the removal of 0.1.2")
        assert sorted(p.name for p in (root / "versions").iterdir()) == ["0.1.3"]

        # The platform was stopped for the install and started again from the new copy.
        assert platform_events(home) == ["starting on", "stopping:", "starting on"]
        platforms = platform_processes(console.pid)
        assert len(platforms) == 1
        assert Path(os.readlink(f"/proc/{platforms[0]}/cwd")).is_relative_to(root.resolve() / "versions/0.1.3")
        assert not any((home / "share" / "net.vostrelane.console" / "updates").iterdir()), "the package was kept"
    finally:
        end(console)


def test_a_package_escaping_its_folder_is_refused_after_the_stop(
        window_manager, channel: Channel, server, console_env, tmp_path: Path):
    served, address = server
    env, home = console_env
    root = install_root(tmp_path, channel, address)
    package = served / f"vostrelane-0.1.3-{PLATFORM}.tar.gz"
    sh(shutil.which("python3"), REFUSED_PACKAGES, "dotdot", package)
    sh("minisign", "-S", "-s", channel.secret_key, "-m", package, "-x", f"{package}.minisig",
       "-t", f"version:0.1.3 platform:{PLATFORM}")
    (served / "latest.json").write_text(json.dumps({
        "version": "0.1.3", "notes": "A package that escapes its folder: it must be refused.",
        "platforms": {PLATFORM: {"url": f"{address}/{package.name}",
                                 "signature": base64.b64encode(Path(f"{package}.minisig").read_bytes()).decode()}}}))
    before = snapshot(root)

    console = start_console(root, env, tmp_path)
    try:
        shot = tmp_path / "shot.png"
        _, verdict = wait_for_verdict(console, shot, UPDATE_LIMIT_S)
        shutil.copy(shot, SCREENSHOTS / "e2e-screenshot-update-refused.png")
        assert verdict == GREEN, f"the test page did not see the refusal; see {SCREENSHOTS}"
        assert snapshot(root) == before
        assert not (root / "versions" / "escaped").exists() and not (root / "escaped").exists()
        assert platform_events(home) == ["starting on", "stopping:", "starting on"]
        assert platform_healthy(8000), "local_start did not bring the platform back"
        assert Path(os.readlink(f"/proc/{console.pid}/exe")) == root.resolve() / "versions/0.1.2/vostrelane_console"
    finally:
        end(console)
