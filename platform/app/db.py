"""The SQLite database: connections and the schema migrations applied at start.

Several processes may share one data folder (a console's platform and a command
run beside it): migrating and seeding each happen inside a write transaction that
first reads what is done, so a second start waits for the first and finds it done."""
from __future__ import annotations

import contextlib
import sqlite3
import time
from pathlib import Path

MIGRATIONS = Path(__file__).with_name("migrations")

_path: Path | None = None

# How long a request waits for another writer before it is refused as busy.
BUSY_SECONDS = 10
# How long a start waits for another process that is preparing the database.
PREPARE_SECONDS = 300


def configure(path: Path) -> None:
    global _path
    path.parent.mkdir(parents=True, exist_ok=True)
    _path = path


def connect(*, check_same_thread: bool = True, busy_seconds: float = BUSY_SECONDS) -> sqlite3.Connection:
    if _path is None:
        raise RuntimeError("the database is not configured")
    conn = sqlite3.connect(_path, timeout=busy_seconds, isolation_level=None, check_same_thread=check_same_thread)
    conn.row_factory = sqlite3.Row
    conn.execute("PRAGMA foreign_keys = ON")
    conn.execute(f"PRAGMA busy_timeout = {int(busy_seconds * 1000)}")
    # With the WAL journal (set at migration), NORMAL loses no committed write
    # when the process dies; only a power cut could cost the last ones.
    conn.execute("PRAGMA synchronous = NORMAL")
    return conn


def is_busy(exc: BaseException) -> bool:
    """Whether SQLite gave up waiting for another writer."""
    return isinstance(exc, sqlite3.OperationalError) and (
        "database is locked" in str(exc) or "database is busy" in str(exc)
    )


def _use_wal(conn: sqlite3.Connection) -> None:
    """Switches the file to WAL. The switch takes the file for itself and, unlike a write, does not
    wait for another process that is migrating or seeding the same folder: wait here instead."""
    deadline = time.monotonic() + PREPARE_SECONDS
    while True:
        try:
            conn.execute("PRAGMA journal_mode = WAL")
            return
        except sqlite3.OperationalError as exc:
            if not is_busy(exc) or time.monotonic() > deadline:
                raise
            time.sleep(0.05)


def migrate() -> list[str]:
    """Applies every migration not yet applied, in name order; returns their names."""
    from app import names  # the key function of a migration; names needs the native module

    applied: list[str] = []
    conn = connect(busy_seconds=PREPARE_SECONDS)
    try:
        conn.create_function("email_key", 1, names.email_key, deterministic=True)
        _use_wal(conn)
        conn.execute("BEGIN IMMEDIATE")
        try:
            conn.execute("CREATE TABLE IF NOT EXISTS schema_migrations (name TEXT PRIMARY KEY, applied_at TEXT NOT NULL)")
            done = {row["name"] for row in conn.execute("SELECT name FROM schema_migrations")}
            for script in sorted(MIGRATIONS.glob("*.sql")):
                if script.name in done:
                    continue
                # executescript commits on its own; run statements one by one
                # so a failing migration leaves nothing behind.
                for statement in _statements(script.read_text(encoding="utf-8")):
                    conn.execute(statement)
                conn.execute(
                    "INSERT INTO schema_migrations (name, applied_at) VALUES (?, datetime('now'))", (script.name,)
                )
                applied.append(script.name)
            conn.execute("COMMIT")
        except BaseException:
            conn.execute("ROLLBACK")
            raise
    finally:
        conn.close()
    return applied


def _statements(sql: str) -> list[str]:
    statements, current = [], ""
    for line in sql.splitlines(keepends=True):
        current += line
        if sqlite3.complete_statement(current):
            statements.append(current.strip())
            current = ""
    if current.strip():
        statements.append(current.strip())
    return statements


def connection():
    """A route dependency: one connection for the request, closed after it.

    The server opens, uses and closes it on different worker threads, one after
    the other, never at once; so the same-thread check is off for it alone."""
    conn = connect(check_same_thread=False)
    try:
        yield conn
    finally:
        conn.close()


@contextlib.contextmanager
def immediate(conn: sqlite3.Connection):
    """One write transaction taken at its start, so what is checked inside still holds at the write."""
    conn.execute("BEGIN IMMEDIATE")
    try:
        yield conn
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
