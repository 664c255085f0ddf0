"""The console end to end: a copy of dist/ whose program embeds the test page,
under Xvfb with a window manager. The test page restarts the program once,
calls the bridge, shows notifications, saves a file for the person, starts (or
adopts) the real platform with local_start, reaches it across origins, stops it
with local_stop, and paints itself green when every check passed (red, with the
failed check, otherwise)."""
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
SCREENSHOTS = ROOT / "build" / "console"
GREEN, RED = (0, 192, 0), (224, 0, 0)
VERDICT_LIMIT_S = 120


def run(*command: str) -> str:
    return subprocess.run(command, capture_output=True, text=True, check=True, timeout=30).stdout


def pixel(path: Path, x: int, y: int) -> tuple[int, ...]:
    text = run("convert", str(path), "-format", f"%[pixel:p{{{x},{y}}}]", "info:")
    return tuple(int(v) for v in re.findall(r"\d+", text)[:3])


def colour_count(path: Path) -> int:
    return int(run("convert", str(path), "-format", "%k", "info:"))


class Window:
    """The console's window as the X server sees it."""

    def __init__(self, wid: str):
        self.wid = wid

    @staticmethod
    def find() -> "Window | None":
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vostrelane$"],
                               capture_output=True, text=True).stdout.split()
        return Window(found[-1]) if found else None

    def info(self) -> dict[str, str]:
        text = run("xwininfo", "-id", self.wid)
        return dict(re.findall(r"^\s*([A-Za-z -]+):\s*(.+)$", text, re.M))

    def geometry(self) -> tuple[int, int, int, int]:
        info = self.info()
        return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                int(info["Width"]), int(info["Height"]))

    def viewable(self) -> bool:
        return self.info()["Map State"] == "IsViewable"


def wait_until(condition, limit_s: float = 10, what: str = "the condition") -> None:
    began = time.monotonic()
    while not condition():
        assert time.monotonic() - began < limit_s, f"{what} did not come about"
        time.sleep(0.2)


def platform_healthy(port: int) -> bool:
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/api/health", timeout=3) as answer:
            return json.load(answer).get("status") == "ok"
    except (OSError, ValueError):
        return False


def port_in_use(port: int) -> bool:
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


@pytest.fixture(scope="module")
def window_manager():
    manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    yield
    manager.terminate()
    manager.wait(timeout=10)


@pytest.fixture
def silent_notification_bus(tmp_path: Path):
    """A private session bus whose notification service never answers; yields
    its address and the file where the service notes each title it got."""
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                               f"--address=unix:path={tmp_path / 'bus'}"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = daemon.stdout.readline().strip()
    titles = tmp_path / "notification-titles.txt"
    service = subprocess.Popen(["/usr/bin/python3", str(Path(__file__).with_name("silent_notifications.py")),
                                address, str(titles)], stdout=subprocess.PIPE, text=True)
    try:
        assert service.stdout.readline().strip() == "ready", "the notification service did not start"
        yield address, titles
    finally:
        for process in (service, daemon):
            process.terminate()
            process.wait(timeout=10)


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
    env.update(HOME=str(home), XDG_DATA_HOME=str(home / "share"), XDG_CONFIG_HOME=str(home / ".config"))
    # The person's download folder, as the desktop's user folders name it.
    (home / ".config").mkdir()
    (home / ".config" / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Fetched"\n')
    return dist, env, home


def start_outside_platform(dist: Path, env: dict, home: Path) -> subprocess.Popen:
    """A platform that this console did not start, on 8000, watching the console's stop file."""
    stop_file = home / "share" / "net.vostrelane.console" / "runtime.stop"
    platform = subprocess.Popen(
        [str(dist / "runtime" / "python" / "bin" / "python3"), "-m", "app.cli", "local", "--port", "8000",
         "--stop-file", str(stop_file)],
        cwd=dist / "runtime" / "app", env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    wait_until(lambda: platform.poll() is not None or platform_healthy(8000), 60, "the outside platform's start")
    assert platform.poll() is None, "the outside platform ended"
    return platform


def wait_for_verdict(console: subprocess.Popen, shot: Path) -> tuple[Window, tuple[int, ...]]:
    """Screenshots until the page is green or red; the window is looked up each
    time, since the page restarts the program once."""
    began = time.monotonic()
    colour: tuple[int, ...] = ()
    window = None
    while time.monotonic() - began < VERDICT_LIMIT_S:
        assert console.poll() is None, "the console ended"
        window = Window.find()
        if window is not None:
            x, y, _, _ = window.geometry()
            run("import", "-window", "root", str(shot))
            colour = pixel(shot, x + 700, y + 600)
            if colour in (GREEN, RED):
                return window, colour
        time.sleep(1)
    assert window is not None, "no console window appeared"
    return window, colour


# The started run has a notification service that never answers; the adopted
# run has no session bus at all.
@pytest.mark.parametrize("platform_source", ["started", "adopted"])
def test_console_starts_the_platform_reaches_it_and_hands_over(
        window_manager, console_copy, tmp_path: Path, request, platform_source: str):
    dist, env, home = console_copy
    outside = start_outside_platform(dist, env, home) if platform_source == "adopted" else None
    titles = None
    if platform_source == "started":
        env["DBUS_SESSION_BUS_ADDRESS"], titles = request.getfixturevalue("silent_notification_bus")
    downloads = home / "Fetched"
    downloads.mkdir()
    (downloads / "vostrelane-check.txt").write_text("older")
    log = open(tmp_path / "console.log", "wb")
    first = subprocess.Popen([str(dist / "vostrelane_console")], env=env, stdout=log, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL)
    try:
        shot = tmp_path / "shot.png"
        window, verdict = wait_for_verdict(first, shot)
        shutil.copy(shot, SCREENSHOTS / f"e2e-screenshot-{platform_source}.png")
        assert verdict == GREEN, f"the test page did not pass; see {SCREENSHOTS}"
        assert colour_count(shot) > 2, "the screenshot is blank"
        assert window.geometry()[2:] == (1480, 920)

        # The file the page made is saved beside the one already there.
        saved = downloads / "vostrelane-check (1).txt"
        wait_until(saved.exists, 20, "the page's download")
        wait_until(lambda: saved.read_text() == "made by the test page\n", 10, "the download's end")
        assert (downloads / "vostrelane-check.txt").read_text() == "older"
        if titles is not None:
            wait_until(lambda: titles.exists() and len(titles.read_text().splitlines()) >= 2, 10, "the notifications")
            assert sorted(titles.read_text().splitlines()) == [
                "Vostrelane test notification first", "Vostrelane test notification second"]

        data = home / "share" / "net.vostrelane.console"
        assert data.is_dir() and not (data / "runtime.stop").exists()
        assert (home / "share" / "Vostrelane" / "logs").is_dir(), "the platform kept no log"
        if outside is not None:
            assert outside.wait(timeout=30) == 0, "the adopted platform did not end on the stop file"

        # A second start hands over: the window comes back un-minimised, visible and focused.
        run("xdotool", "windowminimize", window.wid)
        wait_until(lambda: not window.viewable(), what="the minimising")
        second = subprocess.run([str(dist / "vostrelane_console")], env=env, capture_output=True, timeout=60)
        assert second.returncode == 0, second.stderr
        wait_until(window.viewable, what="the window's return")
        wait_until(lambda: run("xdotool", "getwindowfocus").strip() == window.wid, what="the focus")
        assert first.poll() is None, "the first copy ended on the hand-over"

        # The window does not shrink below its minimum size.
        run("xdotool", "windowsize", window.wid, "800", "600")
        wait_until(lambda: window.geometry()[2:] == (1100, 700), what="the resize to the minimum")

        # Closing the main window (through the window manager) ends the program.
        run("xdotool", "windowactivate", "--sync", window.wid, "key", "--clearmodifiers", "alt+F4")
        assert first.wait(timeout=30) == 0
        log.close()
        assert "CRITICAL" not in (tmp_path / "console.log").read_text(errors="replace")
    finally:
        if outside is not None and outside.poll() is None:
            outside.kill()
        first.terminate()
        first.wait(timeout=20)


def test_the_delivered_page_starts_the_local_platform(window_manager, console_copy, tmp_path: Path):
    dist, env, home = console_copy
    shutil.copy2(DIST / "vostrelane_console", dist / "vostrelane_console")  # the program as delivered
    platform_log = home / "share" / "Vostrelane" / "logs" / "platform.log"
    stop_file = home / "share" / "net.vostrelane.console" / "runtime.stop"

    def open_console() -> subprocess.Popen:
        return subprocess.Popen([str(dist / "vostrelane_console")], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(console: subprocess.Popen) -> None:
        console.terminate()
        console.wait(timeout=20)

    console = open_console()
    try:
        wait_until(lambda: console.poll() is not None or platform_healthy(8000), 90, "the local platform's start")
        assert console.poll() is None, "the console ended"
        wait_until(lambda: Window.find() is not None, what="the window")
        shot = tmp_path / "page.png"
        time.sleep(2)  # let the page paint what the platform answered
        run("import", "-window", "root", str(shot))
        shutil.copy(shot, SCREENSHOTS / "e2e-screenshot-page.png")
        assert colour_count(shot) > 16, "the page shows nothing"
    finally:
        close(console)
    try:
        # Closing the console leaves its platform running, and the next start
        # adopts it instead of starting another.
        time.sleep(1)
        assert platform_healthy(8000), "the platform ended with the console"
        console = open_console()
        try:
            wait_until(lambda: Window.find() is not None, what="the second window")
            time.sleep(3)  # the page calls local_start as it opens
        finally:
            close(console)
        assert platform_log.read_text().count("starting on 127.0.0.1") == 1, "a second platform was started"
    finally:
        # The stop file ends the platform, as local_stop would.
        stop_file.parent.mkdir(parents=True, exist_ok=True)
        stop_file.write_text("stop")
        wait_until(lambda: not port_in_use(8000), 15, "the platform's end on the stop file")


def test_console_without_a_display_fails_to_start_with_the_fatal_text(console_copy, tmp_path: Path):
    dist, env, _ = console_copy
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    # A folder and an argument that are not UTF-8 change nothing: the display is what is missing.
    folder = os.path.join(os.fsencode(tmp_path), b"Jos\xe9")
    os.mkdir(folder)
    ended = subprocess.run([os.fsencode(dist / "vostrelane_console"), b"--x=\xff"], env=env, cwd=folder,
                           capture_output=True, text=True, errors="replace", timeout=60)
    assert ended.returncode != 0
    assert ended.stderr == "the Vostrelane console failed to start: cannot open the display\n", ended.stderr
