"""The local process's life: ready after migrating, and an end when the stop
file appears. The console that started it may close and a later one adopt it,
so the parent's going is noted in the log, not taken as a reason to end."""
from __future__ import annotations

import logging
import os
import threading
from collections.abc import Callable
from pathlib import Path

from app import db, seed
from app.state import readiness

log = logging.getLogger("vostrelane.lifecycle")

POLL_SECONDS = 0.2


def prepare_database() -> None:
    """Migrates and seeds; health says "migrating" until this is done."""
    try:
        applied = db.migrate()
        if applied:
            log.info("applied migrations: %s", ", ".join(applied))
        conn = db.connect(busy_seconds=db.PREPARE_SECONDS)
        try:
            seed.run(conn)
        finally:
            conn.close()
        readiness.set("ready")
    except Exception as exc:  # the health answer carries the reason
        log.exception("the database could not be prepared")
        readiness.set(f"the database could not be prepared: {exc}")


def parent_alive(pid: int) -> bool:
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def watch(stop_file: Path | None, parent: int | None, on_stop: Callable[[str], None]) -> threading.Thread:
    """Calls `on_stop` with the reason once the stop file exists."""
    stopped = threading.Event()

    def loop() -> None:
        parent_seen = parent is not None
        while not stopped.wait(POLL_SECONDS):
            if stop_file is not None and stop_file.exists():
                on_stop("the stop file appeared")
                return
            if parent_seen and not parent_alive(parent):
                log.info("the console that started us (process %d) is gone; serving on until the stop file appears", parent)
                parent_seen = False

    thread = threading.Thread(target=loop, name="stop-watch", daemon=True)
    thread.start()
    return thread
