"""What a cloud request may carry: a setup or account name, a template's form. Code renders
these values into configuration, so each is checked here, not only on the page."""
from __future__ import annotations

import math
import re

NAME = re.compile(r"[a-z][a-z0-9-]{1,40}")
TEXT_VALUE = re.compile(r"[A-Za-z0-9.\-_/:]{1,200}")
PROVIDERS = {"aws": "aws", "azure": "azure", "azurerm": "azure"}


class Refused(ValueError):
    """A request the platform will not plan; the message says why, for the person."""


def check_name(name: str, what: str) -> str:
    if not NAME.fullmatch(name):
        raise Refused(f"The {what} must be a lower-case letter followed by 1 to 40 lower-case letters, digits or dashes.")
    return name


def same_provider(a: str | None, b: str | None) -> bool:
    return PROVIDERS.get(a or "") == PROVIDERS.get(b or "")


def _value(field: dict, value: object) -> object:
    label, kind = field["label"], field.get("type", "text")
    if kind == "choice":
        if not isinstance(value, str) or value not in field.get("values", []):
            raise Refused(f"{label}: choose one of {', '.join(field.get('values', []))}.")
        return value
    if kind == "number":
        if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value):
            raise Refused(f"{label}: a number is needed.")
        low, high = field.get("min"), field.get("max")
        if (low is not None and value < low) or (high is not None and value > high):
            raise Refused(f"{label}: a number from {low} to {high} is needed.")
        return int(value) if float(value).is_integer() else value
    if not isinstance(value, str) or not TEXT_VALUE.fullmatch(value):
        raise Refused(f"{label}: letters, digits and . - _ / : only, at most 200.")
    return value


def check_form(fields: list[dict], form: dict) -> dict:
    """The form with every value checked against its field; unknown and missing settings refused."""
    known = {f["name"]: f for f in fields}
    unknown = sorted(set(form) - set(known))
    if unknown:
        raise Refused(f"This template has no setting {', '.join(unknown)}.")
    out: dict = {}
    for name, field in known.items():
        value = form.get(name)
        if value is None or value == "":
            if not field.get("optional"):
                raise Refused(f"{field['label']}: this setting is needed.")
            continue
        out[name] = _value(field, value)
    return out
