"""The console end to end: a copy of dist/ whose program embeds the test page,
under Xvfb with a window manager. The test page restarts the program once,
calls the bridge, shows notifications, saves a file for the person, starts (or
adopts) the real platform with local_start, reaches it across origins, stops it
with local_stop, and paints itself green when every check passed (red, with the
failed check, otherwise)."""
from __future__ import annotations

import os
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from console_harness import (DIST, GREEN, SCREENSHOTS, TEST_PAGE_PROGRAM, Window, colour_count, console_home,
                             platform_healthy, platform_log, platform_port_shared, run, stop_file,
                             stop_the_platform, wait_for_verdict, wait_until)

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
    if platform_port_shared():
        pytest.skip("port 8000 is in use on this machine's shared loopback")
    dist = tmp_path / "dist"
    shutil.copytree(DIST, dist, symlinks=True)
    shutil.copy2(TEST_PAGE_PROGRAM, dist / "vostrelane_console")
    env, home = console_home(tmp_path)
    # The person's download folder, as the desktop's user folders name it.
    (home / ".config").mkdir()
    (home / ".config" / "user-dirs.dirs").write_text('XDG_DOWNLOAD_DIR="$HOME/Fetched"\n')
    return dist, env, home


def start_outside_platform(dist: Path, env: dict, home: Path) -> subprocess.Popen:
    """A platform that this console did not start, on 8000, watching the console's stop file."""
    platform = subprocess.Popen(
        [str(dist / "runtime" / "python" / "bin" / "python3"), "-m", "app.cli", "local", "--port", "8000",
         "--stop-file", str(stop_file(home))],
        cwd=dist / "runtime" / "app", env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    wait_until(lambda: platform.poll() is not None or platform_healthy(8000), 60, "the outside platform's start")
    assert platform.poll() is None, "the outside platform ended"
    return platform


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
        assert platform_log(home).read_text().count("starting on 127.0.0.1") == 1, "a second platform was started"
    finally:
        stop_the_platform(home)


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
