"""Time as the world keeps it: UTC, written as ISO 8601 texts that sort as text.

Tests move the clock without waiting: when VOSTRELANE_CLOCK_SHIFT_FILE names a
file, the number of seconds written in it is added to every reading."""
from __future__ import annotations

import os
import time
from datetime import datetime, timedelta, timezone
from pathlib import Path


def _shift() -> float:
    path = os.environ.get("VOSTRELANE_CLOCK_SHIFT_FILE", "").strip()
    if not path:
        return 0.0
    try:
        return float(Path(path).read_text(encoding="utf-8").strip() or 0)
    except (OSError, ValueError):
        return 0.0


def seconds() -> float:
    """Seconds since the epoch, as time.time() gives them."""
    return time.time() + _shift()


def now() -> datetime:
    return datetime.fromtimestamp(seconds(), timezone.utc).replace(microsecond=0)


def iso(moment: datetime) -> str:
    return moment.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def ago(**delta: float) -> str:
    """The moment that long before now, as text: ago(hours=2)."""
    return iso(now() - timedelta(**delta))


def parse(text: str) -> datetime:
    return datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=timezone.utc)
