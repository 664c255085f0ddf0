"""Rules every connection form shares: a name for it here, and a reason."""
from __future__ import annotations

import re
import sqlite3

from fastapi import HTTPException

NAME = re.compile(r"^[a-z0-9][a-z0-9-]+$")
NAME_MAX = 63


def reason(why: str | None) -> str:
    text = (why or "").strip()
    if len(text) < 3:
        raise HTTPException(422, "Give a reason of at least 3 characters.")
    return text


def new_name(conn: sqlite3.Connection, name: str | None) -> str:
    """A free connection name: lower case, a letter or digit first, then letters, digits or dashes."""
    text = (name or "").strip()
    if len(text) > NAME_MAX or not NAME.match(text):
        raise HTTPException(
            422, "A name here is lower case: a letter or digit first, then letters, digits or dashes (at least two)."
        )
    if conn.execute("SELECT 1 FROM sources WHERE name = ?", (text,)).fetchone():
        raise HTTPException(409, f"{text} is taken: choose another name.")
    return text
