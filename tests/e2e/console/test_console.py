"""The console end to end: a copy of dist/ whose program embeds the test page,
under Xvfb. The test page calls the bridge, starts the real platform with
local_start, reaches it across origins, stops it with local_stop, and paints
itself green when every check passed (red, with the failed check, otherwise)."""
from __future__ import annotations

import json
import os
import re
import shutil
import socket
import subprocess
import time
import urllib.request
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[3]
DIST = ROOT / "dist"
TEST_PAGE_PROGRAM = ROOT / "build" / "console" / "vostrelane_console_test_page"
SCREENSHOT = ROOT / "build" / "console" / "e2e-screenshot.png"
GREEN, RED = (0, 192, 0), (224, 0, 0)
VERDICT_LIMIT_S = 120


def screenshot(path: Path) -> None:
    subprocess.run(["import", "-window", "root", str(path)], check=True, timeout=30)


def pixel(path: Path, x: int, y: int) -> tuple[int, ...]:
    text = subprocess.run(["convert", str(path), "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                          capture_output=True, text=True, check=True).stdout
    return tuple(int(v) for v in re.findall(r"\d+", text)[:3])


def colour_count(path: Path) -> int:
    return int(subprocess.run(["convert", str(path), "-format", "%k", "info:"],
                              capture_output=True, text=True, check=True).stdout)


def port_in_use(port: int) -> bool:
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


@pytest.fixture
def console_copy(tmp_path: Path):
    if not os.environ.get("VOSTRELANE_E2E_ISOLATED") and port_in_use(8000):
        pytest.skip("port 8000 is in use on this machine's shared loopback")
    dist = tmp_path / "dist"
    shutil.copytree(DIST, dist, symlinks=True)
    shutil.copy2(TEST_PAGE_PROGRAM, dist / "vostrelane_console")
    home = tmp_path / "home"
    home.mkdir()
    env = {k: v for k, v in os.environ.items() if k not in ("VOSTRELANE_DATA_DIR", "DBUS_SESSION_BUS_ADDRESS")}
    env.update(HOME=str(home), XDG_DATA_HOME=str(home / "share"))
    return dist, env, home


def wait_for_verdict(console: subprocess.Popen, shot: Path) -> tuple[int, ...]:
    began = time.monotonic()
    while time.monotonic() - began < VERDICT_LIMIT_S:
        assert console.poll() is None, "the console ended"
        screenshot(shot)
        colour = pixel(shot, 700, 600)
        if colour in (GREEN, RED):
            return colour
        time.sleep(1)
    return pixel(shot, 700, 600)


def platform_healthy(port: int) -> bool:
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/api/health", timeout=3) as answer:
            return json.load(answer).get("status") == "ok"
    except (OSError, ValueError):
        return False


def start_outside_platform(dist: Path, env: dict, home: Path) -> subprocess.Popen:
    """A platform that this console did not start, on 8000, watching the console's stop file."""
    stop_file = home / "share" / "net.vostrelane.console" / "runtime.stop"
    platform = subprocess.Popen(
        [str(dist / "runtime" / "python" / "bin" / "python3"), "-m", "app.cli", "local", "--port", "8000",
         "--stop-file", str(stop_file)],
        cwd=dist / "runtime" / "app", env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    began = time.monotonic()
    while not platform_healthy(8000):
        assert platform.poll() is None and time.monotonic() - began < 60, "the outside platform did not start"
        time.sleep(0.3)
    return platform


@pytest.mark.parametrize("platform_source", ["started", "adopted"])
def test_console_starts_the_platform_reaches_it_and_hands_over(console_copy, tmp_path: Path, platform_source: str):
    dist, env, home = console_copy
    outside = start_outside_platform(dist, env, home) if platform_source == "adopted" else None
    log = open(tmp_path / "console.log", "wb")
    first = subprocess.Popen([str(dist / "vostrelane_console")], env=env, stdout=log, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL)
    try:
        shot = tmp_path / "shot.png"
        verdict = wait_for_verdict(first, shot)
        shutil.copy(shot, SCREENSHOT.with_name(f"e2e-screenshot-{platform_source}.png"))
        assert verdict == GREEN, f"the test page did not pass; see {SCREENSHOT.parent}"
        assert colour_count(shot) > 2, "the screenshot is blank"
        # The window opened at 1480 x 920 where the system put it (the top left, without a window manager).
        assert pixel(shot, 1478, 918) == GREEN
        assert pixel(shot, 1490, 930) != GREEN

        data = home / "share" / "net.vostrelane.console"
        assert data.is_dir() and not (data / "runtime.stop").exists()
        assert (home / "share" / "Vostrelane" / "logs").is_dir(), "the platform kept no log"

        second = subprocess.run([str(dist / "vostrelane_console")], env=env, capture_output=True, timeout=60)
        assert second.returncode == 0, second.stderr
        assert first.poll() is None, "the first copy ended on the hand-over"
        if outside is not None:
            assert outside.wait(timeout=30) == 0, "the adopted platform did not end on the stop file"
    finally:
        if outside is not None and outside.poll() is None:
            outside.kill()
        first.terminate()
        first.wait(timeout=20)


def test_console_without_a_display_fails_to_start_with_the_fatal_text(console_copy):
    dist, env, _ = console_copy
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    ended = subprocess.run([str(dist / "vostrelane_console")], env=env, capture_output=True, text=True, timeout=60)
    assert ended.returncode != 0
    assert ended.stderr.startswith("the Vostrelane console failed to start: "), ended.stderr
