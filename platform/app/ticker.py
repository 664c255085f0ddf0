"""A background thread that moves the platform's own work on at a steady pace, once the
database is ready, each tick on a connection of its own."""
from __future__ import annotations

import logging
import sqlite3
import threading
from collections.abc import Callable

from app import db
from app.state import readiness


def start(name: str, every: float, tick: Callable[[sqlite3.Connection], None], stopped: threading.Event,
          log: logging.Logger, failed: str) -> threading.Thread:
    """Calls `tick` every `every` seconds until `stopped`; a failing tick is logged as `failed`."""
    def loop() -> None:
        while not stopped.wait(every):
            if not readiness.ready:
                continue
            conn = db.connect()
            try:
                tick(conn)
            except Exception:
                log.exception(failed)
            finally:
                conn.close()

    thread = threading.Thread(target=loop, name=name, daemon=True)
    thread.start()
    return thread
