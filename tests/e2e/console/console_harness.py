"""What the console's end-to-end tests share: the built programs, the window as
the X server sees it, screenshots, the local platform's health, and a home of
the test's own for the console and its platform."""
from __future__ import annotations

import json
import os
import re
import socket
import subprocess
import time
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
DIST = ROOT / "dist"
TEST_PAGE_PROGRAM = ROOT / "build" / "console" / "vostrelane_console_test_page"
SCREENSHOTS = ROOT / "build" / "console"
GREEN, RED = (0, 192, 0), (224, 0, 0)
VERDICT_LIMIT_S = 120
PLATFORM_PORT = 8000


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


def console_home(tmp_path: Path) -> tuple[dict, Path]:
    """An environment whose home, data and configuration folders are the test's own."""
    home = tmp_path / "home"
    home.mkdir()
    env = {k: v for k, v in os.environ.items() if k not in ("VOSTRELANE_DATA_DIR", "DBUS_SESSION_BUS_ADDRESS")}
    env.update(HOME=str(home), XDG_DATA_HOME=str(home / "share"), XDG_CONFIG_HOME=str(home / ".config"))
    return env, home


def platform_port_shared() -> bool:
    """Whether port 8000 is taken on a loopback this test shares with the machine."""
    return not os.environ.get("VOSTRELANE_E2E_ISOLATED") and port_in_use(PLATFORM_PORT)


def stop_file(home: Path) -> Path:
    return home / "share" / "net.vostrelane.console" / "runtime.stop"


def platform_log(home: Path) -> Path:
    return home / "share" / "Vostrelane" / "logs" / "platform.log"


def stop_the_platform(home: Path) -> None:
    """Ends the console's platform through its stop file, as local_stop would."""
    if not port_in_use(PLATFORM_PORT):
        return
    stop_file(home).parent.mkdir(parents=True, exist_ok=True)
    stop_file(home).write_text("stop")
    wait_until(lambda: not port_in_use(PLATFORM_PORT), 15, "the platform's end on the stop file")


def wait_for_verdict(console: subprocess.Popen, shot: Path,
                     limit_s: float = VERDICT_LIMIT_S) -> tuple[Window, tuple[int, ...]]:
    """Screenshots until the page is green or red; the window is looked up each
    time, since the page restarts the program once."""
    began = time.monotonic()
    colour: tuple[int, ...] = ()
    window = None
    while time.monotonic() - began < limit_s:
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
