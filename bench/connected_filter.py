"""Filtering the Connections screen's Connected table of 1,000 rows, a keystroke at a
time, in Chromium against a real platform (console/ui/bench/connectedFilter.measure.ts):
from the keystroke to the next painted frame, beside the peer of the same keystroke
into a bare input on the page. Needs `make ui`. Goal: under 50 ms a keystroke.

Run: .venv/bin/python bench/connected_filter.py (from the repository root)."""
import pathlib
import subprocess
import sys

UI = pathlib.Path(__file__).resolve().parents[1] / "console" / "ui"


def main() -> int:
    run = subprocess.run(["npx", "vitest", "run", "--config", "vitest.bench.config.ts"], cwd=UI,
                         capture_output=True, text=True, timeout=600)
    lines = [line.split("RESULT ", 1)[1] for line in run.stdout.splitlines() if "RESULT " in line]
    if run.returncode != 0 or not lines:
        sys.stdout.write(run.stdout + run.stderr)
        return 1
    for line in lines:
        print("Connected table, 1,000 rows: " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
