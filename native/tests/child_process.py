"""Running a short script in a fresh interpreter that loads the same build of
the module: for faults that end the process, and for the end of a process."""
from __future__ import annotations

import os
import subprocess
import sys
import textwrap
from pathlib import Path

HERE = Path(__file__).parent
BUILD = os.environ.get("VOSTRELANE_NATIVE_BUILD")
# The sanitizer run preloads ASan, which reserves far more address space
# than any limit a test would set.
UNDER_ASAN = "libasan" in os.environ.get("LD_PRELOAD", "")


def run_child(script: str, *, env: dict[str, str] | None = None, preexec_fn=None,
              timeout: float = 300) -> subprocess.CompletedProcess:
    prelude = f"import sys\nsys.path.insert(0, {str(HERE)!r})\n"
    if BUILD:
        prelude += f"sys.path.insert(0, {BUILD!r})\n"
    return subprocess.run(
        [sys.executable, "-c", prelude + textwrap.dedent(script)],
        capture_output=True, text=True, timeout=timeout, cwd=HERE,
        env={**os.environ, **(env or {})}, preexec_fn=preexec_fn,
    )


def describe(done: subprocess.CompletedProcess) -> str:
    return f"exit status {done.returncode}\n--- stdout\n{done.stdout[-4000:]}\n--- stderr\n{done.stderr[-4000:]}"
