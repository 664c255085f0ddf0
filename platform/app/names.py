"""Emails and people's names as they enter: what looks the same is the same.

Text is brought to its compatibility form (NFKC, so a full-width letter is the
letter), stripped of the characters a person cannot see, and refused when what
is left is empty, too long, or still holds something that does not show."""
from __future__ import annotations

import re
import unicodedata

import vostrelane_native as native

EMAIL_MAX = 254
NAME_MAX = 120
EMAIL = re.compile(r"^[^@\s]+@[^@\s]+\.[^@\s]{2,}$")
# Characters that show nothing, though they are neither controls nor format characters.
_BLANKS = {"\u2800", "\u3164", "\u115f", "\u1160", "\uffa0"}


class Refused(ValueError):
    """The text cannot be taken; the message is for people."""


def _normalised(text: str) -> str:
    try:
        text.encode("utf-8")
    except UnicodeEncodeError as exc:
        raise Refused("That text holds a broken character.") from exc
    cleaned, _ = native.ingress_clean_text(unicodedata.normalize("NFKC", text))
    return cleaned.strip()


def _shows(text: str) -> bool:
    """No control, format, private, unassigned or line-separating character, and no blank stand-in."""
    return not any(
        unicodedata.category(ch)[0] == "C" or unicodedata.category(ch) in ("Zl", "Zp") or ch in _BLANKS for ch in text
    )


def email(text: str) -> str:
    """The address as kept and shown."""
    if len(text) > 4 * EMAIL_MAX:  # no work on what cannot be an address
        raise Refused("That email address does not look right.")
    address = _normalised(text)
    if len(address) > EMAIL_MAX or not EMAIL.match(address) or not _shows(address):
        raise Refused("That email address does not look right.")
    return address


def email_key(text: str) -> str:
    """What addresses are compared by: their normal form, case-folded. Never refuses."""
    try:
        return _normalised(text).casefold()
    except Refused:
        return text.encode("utf-8", "surrogatepass").hex()


def person(text: str) -> str:
    if len(text) > 4 * NAME_MAX:
        raise Refused(f"That name is too long: {NAME_MAX} characters at most.")
    name = _normalised(text)
    if not name:
        raise Refused("Your name is missing.")
    if len(name) > NAME_MAX:
        raise Refused(f"That name is too long: {NAME_MAX} characters at most.")
    if not _shows(name):
        raise Refused("That name holds characters that do not show. Type it with letters only.")
    return name
