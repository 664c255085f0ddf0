"""What a router change says it will do: its steps' commands, built by the native
command builder, and the hash an approval is bound to."""
from __future__ import annotations

import hashlib
import json

import vostrelane_native as native


def differing(previous: dict, sets: dict) -> list[str]:
    """The fields whose values differ between before and after, a missing value counting as empty."""
    names = list(dict.fromkeys([*previous, *sets]))
    return [n for n in names if (previous.get(n) or "") != (sets.get(n) or "")]


def router_step(says: str, menu: str, item: str, previous: dict, sets: dict) -> dict:
    """One router step; raises ValueError with the builder's message when the device could not read it."""
    changed = differing(previous, sets)
    command = native.routeros_command(menu, "set", item, [(n, sets.get(n) or "") for n in changed])
    inverse = native.routeros_command(menu, "set", item, [(n, previous.get(n) or "") for n in changed])
    return {
        "says": says,
        "menu": menu,
        "item": item,
        "previous": previous,
        "sets": sets,
        "command": command,
        "inverse_command": inverse,
    }


def plan_hash(steps: list) -> str:
    """SHA-256 of the steps in canonical JSON: the plan an approval holds to."""
    canonical = native.jcs_canonicalize(json.dumps(steps, ensure_ascii=False))
    return hashlib.sha256(canonical.encode("utf-8")).hexdigest()
