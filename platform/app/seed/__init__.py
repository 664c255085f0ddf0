"""Seed data per area: each module's `seed(conn)` runs once the schema is current.

Seeds must be idempotent: they run at every start and add only what is missing."""
from __future__ import annotations

import importlib
import pkgutil
import sqlite3


def run(conn: sqlite3.Connection) -> None:
    for info in sorted(pkgutil.iter_modules(__path__), key=lambda m: m.name):
        module = importlib.import_module(f"{__name__}.{info.name}")
        if hasattr(module, "seed"):
            module.seed(conn)
