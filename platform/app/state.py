"""Whether the platform is ready: the health route reads it, start-up sets it."""
from __future__ import annotations

import threading


class Readiness:
    def __init__(self) -> None:
        self._lock = threading.Lock()
        self.database = "migrating"  # "ready", "migrating" or the failure's text

    def set(self, database: str) -> None:
        with self._lock:
            self.database = database

    @property
    def ready(self) -> bool:
        return self.database == "ready"


readiness = Readiness()
