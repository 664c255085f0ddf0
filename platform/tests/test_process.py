"""The platform as the console runs it: a real process, its health, its ends."""
from __future__ import annotations

import subprocess
import sys
import time

import pytest


def test_health_is_compact_json_over_http_1_1(platform_process, data_dir):
    p = platform_process()
    r = p.wait_healthy()
    assert r.http_version == "HTTP/1.1"
    assert '"status":"ok"' in r.text
    # It logs to its own folder and writes nothing to its standard handles.
    assert (data_dir / "logs" / "platform.log").read_text().strip()
    p.stop_file.write_text("stop")
    p.process.wait(timeout=5)
    assert p.process.stdout.read() == b"" and p.process.stderr.read() == b""


def test_stop_file_ends_it(platform_process, data_dir):
    # The watcher looks every fraction of a second; the deadline only allows for a loaded machine.
    p = platform_process()
    p.wait_healthy()
    p.stop_file.write_text("stop")
    assert p.process.wait(timeout=5) == 0
    assert "the stop file appeared" in (data_dir / "logs" / "platform.log").read_text()


def test_serves_on_when_its_console_is_gone(platform_process, data_dir):
    # A closed console leaves its platform running for the next one to adopt.
    parent = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(60)"])
    p = platform_process(parent=parent.pid)
    p.wait_healthy()
    parent.kill()
    parent.wait()
    log = data_dir / "logs" / "platform.log"
    deadline = time.monotonic() + 5
    while f"process {parent.pid}) is gone" not in log.read_text() and time.monotonic() < deadline:
        time.sleep(0.1)
    assert f"process {parent.pid}) is gone" in log.read_text()
    assert p.process.poll() is None
    assert '"status":"ok"' in p.wait_healthy().text
    p.stop_file.write_text("stop")
    assert p.process.wait(timeout=5) == 0


def test_schema_is_kept_between_starts(platform_process):
    first = platform_process()
    first.wait_healthy()
    first.stop_file.write_text("stop")
    first.process.wait(timeout=5)
    first.stop_file.unlink()
    second = platform_process()
    assert '"status":"ok"' in second.wait_healthy().text


@pytest.mark.parametrize("args", [["local"], ["local", "--port", "0"], ["local", "--port", "80000"], ["other"]])
def test_bad_command_lines_are_refused(args):
    from app.cli import parser

    with pytest.raises(SystemExit) as exit_info:
        parser().parse_args(args)
    assert exit_info.value.code == 2
