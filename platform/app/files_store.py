"""Attached files: sniffed, cleaned of picture metadata, kept sealed under the vault key, per person."""
from __future__ import annotations

import sqlite3
import uuid
from dataclasses import dataclass

import vostrelane_native as native

from app import clock
from app.settings import Settings
from app.vault import vault_secret

MAX_FILE_BYTES = 10 * 1024 * 1024
ACCEPTED = "a picture (PNG, JPEG, GIF or WebP), a PDF or plain text"


class Refused(ValueError):
    pass


@dataclass(frozen=True)
class Stored:
    id: str
    name: str
    kind: str
    media_type: str
    size: int

    def record(self) -> dict:
        return {"id": self.id, "name": self.name, "kind": self.kind, "media_type": self.media_type, "size": self.size}


def keep(conn: sqlite3.Connection, settings: Settings, owner: str, name: str, data: bytes) -> Stored:
    """Keeps the bytes for the owner, or raises Refused when they are not a kind of file accepted."""
    sniffed = native.files_sniff(data)
    if sniffed is None:
        raise Refused(f"This kind of file is not accepted here: send {ACCEPTED}.")
    kind, media_type = sniffed
    try:
        cleaned = native.files_clean(data)
    except ValueError as exc:
        raise Refused(f"The file cannot be read: {exc}.") from None
    stored = Stored(str(uuid.uuid4()), name, kind, media_type, len(cleaned))
    conn.execute(
        "INSERT INTO files (id, owner, name, kind, media_type, size, sealed, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        (stored.id, owner, name, kind, media_type, stored.size, native.files_seal(cleaned, vault_secret(settings)),
         clock.iso(clock.now())),
    )
    return stored


def load(conn: sqlite3.Connection, settings: Settings, owner: str, file_id: str) -> tuple[Stored, bytes] | None:
    """The owner's file and its bytes; None for a file that is not theirs, so others cannot tell it exists."""
    row = conn.execute("SELECT * FROM files WHERE id = ? AND owner = ?", (file_id, owner)).fetchone()
    if row is None:
        return None
    data = native.files_open(bytes(row["sealed"]), vault_secret(settings))
    return Stored(row["id"], row["name"], row["kind"], row["media_type"], row["size"]), data
