"""What leaves the server for a model: known customers, sites, devices, people and addresses
replaced by tokens, found in one pass by the native alias matcher."""
from __future__ import annotations

import sqlite3
import threading

import vostrelane_native as native

_KNOWN = """
    SELECT 'customer', name FROM customers
    UNION ALL SELECT 'site', name FROM sites
    UNION ALL SELECT 'device', name FROM devices
    UNION ALL SELECT 'person', name FROM known_people
    UNION ALL SELECT 'person', person FROM accounts
    UNION ALL SELECT 'address', address FROM devices WHERE address IS NOT NULL
    UNION ALL SELECT 'address', contact FROM suppliers WHERE contact IS NOT NULL
"""

_lock = threading.Lock()
_cached: tuple[tuple, native.AliasMatcher, list[tuple[str, str]]] | None = None


def _aliases(conn: sqlite3.Connection) -> list[tuple[str, str]]:
    seen: dict[str, str] = {}
    for kind, name in conn.execute(_KNOWN):
        if name and name.strip() and name not in seen:
            seen[name] = kind
    return [(kind, name) for name, kind in seen.items()]


def _matcher(conn: sqlite3.Connection) -> tuple[native.AliasMatcher, list[tuple[str, str]]]:
    global _cached
    aliases = _aliases(conn)
    key = tuple(aliases)
    with _lock:
        if _cached is not None and _cached[0] == key:
            return _cached[1], _cached[2]
    matcher = native.AliasMatcher([name for _, name in aliases])
    with _lock:
        _cached = (key, matcher, aliases)
    return matcher, aliases


class Masker:
    """Masks the texts of one call; the same name gets the same token throughout it."""

    def __init__(self, conn: sqlite3.Connection):
        self.matcher, self.aliases = _matcher(conn)
        self.tokens: dict[int, str] = {}
        self.counts: dict[str, int] = {}

    def _token(self, index: int) -> str:
        if index not in self.tokens:
            kind = self.aliases[index][0]
            self.counts[kind] = self.counts.get(kind, 0) + 1
            self.tokens[index] = f"[{kind}-{self.counts[kind]}]"
        return self.tokens[index]

    def text(self, text: str) -> str:
        # Longest match first where matches overlap, so "Kyalami tower" wins over "Kyalami".
        found = sorted(self.matcher.candidates(text), key=lambda m: (m[0], -(m[1] - m[0])))
        out, at = [], 0
        for start, end, index in found:
            if start < at:
                continue
            out += [text[at:start], self._token(index)]
            at = end
        out.append(text[at:])
        return "".join(out)

    def value(self, value):
        if isinstance(value, str):
            return self.text(value)
        if isinstance(value, list):
            return [self.value(v) for v in value]
        if isinstance(value, dict):
            return {k: self.value(v) for k, v in value.items()}
        return value

    def leaks(self, text: str) -> bool:
        """Whether any known name still occurs: the check after masking."""
        return self.matcher.occurs(text)
