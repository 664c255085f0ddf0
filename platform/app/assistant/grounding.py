"""What a message rests on: the things it names (one matcher over every name and alias),
the text with those names masked for the model, and what its attachments hold."""
from __future__ import annotations

import sqlite3
from dataclasses import dataclass

import vostrelane_native as native

from app.files_store import load
from app.settings import Settings


@dataclass(frozen=True)
class Named:
    id: str
    kind: str
    name: str


def _names(conn: sqlite3.Connection) -> tuple[list[str], list[Named]]:
    patterns, owners = [], []
    for r in conn.execute("SELECT id, kind, name FROM things"):
        patterns.append(r["name"])
        owners.append(Named(r["id"], r["kind"], r["name"]))
    for r in conn.execute("SELECT n.alias, t.id, t.kind, t.name FROM thing_names n JOIN things t ON t.id = n.thing_id"):
        patterns.append(r["alias"])
        owners.append(Named(r["id"], r["kind"], r["name"]))
    return patterns, owners


def named_things(conn: sqlite3.Connection, text: str) -> tuple[list[Named], str]:
    """The things the text names, longest match first where names overlap, and the text with each masked."""
    patterns, owners = _names(conn)
    spans = native.AliasMatcher(patterns).candidates(text)
    # Prefer the longer of overlapping matches, then the earlier.
    spans = sorted(spans, key=lambda s: (-(s[1] - s[0]), s[0]))
    taken: list[tuple[int, int, Named]] = []
    for start, end, index in spans:
        if all(end <= a or start >= b for a, b, _ in taken):
            taken.append((start, end, owners[index]))
    taken.sort(key=lambda t: t[0])
    found: list[Named] = []
    for _, _, thing in taken:
        if thing not in found:
            found.append(thing)
    masked, last = [], 0
    for start, end, thing in taken:
        masked.append(text[last:start])
        masked.append(f"[{thing.kind} {found.index(thing) + 1}]")
        last = end
    masked.append(text[last:])
    return found, "".join(masked)


def read_attachments(conn: sqlite3.Connection, settings: Settings, owner: str, ids: list[str]) -> list[str]:
    """A sentence per attached file: a PDF's page count and first line, a text's first line, a picture's name."""
    said = []
    for file_id in ids:
        found = load(conn, settings, owner, str(file_id))
        if found is None:
            said.append("One attached file is not yours or no longer kept, so I did not read it.")
            continue
        stored, data = found
        if stored.kind == "pdf":
            try:
                pages = native.files_pdf_text(data)
            except ValueError as exc:
                said.append(f'I could not read the PDF "{stored.name}": {exc}.')
                continue
            first = next((line.strip() for page in pages for line in page.splitlines() if line.strip()), "")
            count = f"{len(pages)} page" + ("" if len(pages) == 1 else "s")
            said.append(f'The PDF "{stored.name}" has {count}; it begins "{first[:160]}".' if first
                        else f'The PDF "{stored.name}" has {count} and no text I can read.')
        elif stored.kind == "text":
            first = next((line.strip() for line in data.decode("utf-8", "replace").splitlines() if line.strip()), "")
            said.append(f'The file "{stored.name}" begins "{first[:160]}".')
        else:
            said.append(f'I have the picture "{stored.name}".')
    return said
