"""What can be done to a thing of each kind: forms, previews bound by a hash, and what running does."""
from __future__ import annotations

import hashlib
import json
import math
from dataclasses import dataclass, field

import vostrelane_native as native

PLANS = ("Business fibre 100", "Business fibre 200", "Business fibre 500", "Business fibre 1000",
         "Business wireless 50", "Business wireless 100", "Home fibre 50", "Home fibre 100", "Home wireless 20",
         "Home wireless 50")


@dataclass(frozen=True)
class Field:
    name: str
    label: str
    type: str = "text"  # choice, number, text
    required: bool = False
    choices: tuple[str, ...] = ()
    default: object = None
    hint: str = ""
    help: str = ""


@dataclass(frozen=True)
class Action:
    action: str
    label: str
    says: str
    form: tuple[Field, ...] = ()
    # "now" runs in the tool at once; "change" is planned for approval.
    runs: str = "now"
    risk: str = "low"
    undo: str = ""
    disabled_why: str | None = None
    create: bool = False
    summary: str = ""  # with {name} and the arguments
    reach_says: str = ""
    not_known: tuple[str, ...] = field(default=())


NOTE = Action(
    "add_note", "Add a note", "A note kept with it, for the next person who reads its page.",
    (Field("note", "Note", required=True, help="Plain words; shown in its history."),),
    summary="Add the note \"{note}\" to {name}", undo="The note can be removed from its history.",
)

ACTIONS: dict[str, list[Action]] = {
    "customer": [
        Action(
            "change_plan", "Change the plan", "Moves the customer to another plan; the router's queue follows it.",
            (
                Field("plan", "New plan", "choice", True, PLANS),
                Field("burst_mbps", "Burst (Mbps)", "number", hint="extra_mbps_for_a_minute",
                      help="Leave empty for the plan's own burst."),
                Field("reason", "What the customer asked for", required=True),
            ),
            runs="change", risk="medium", undo="The previous queue is restored if the change does not help.",
            summary="Move {name} to {plan}", reach_says="{name} and the device it connects through",
            not_known=("whether the customer's own router follows the new rate",),
        ),
        NOTE,
        Action("suspend", "Suspend the service", "Stops the customer's traffic until it is resumed.",
               disabled_why="Billing is connected read-only here: suspending needs its write access."),
        Action(
            "add_customer", "New customer", "A new customer, planned as a change so the network is set up for them.",
            (
                Field("name", "Name", required=True, hint="As billing knows them"),
                Field("plan", "Plan", "choice", True, PLANS),
                Field("monthly_fee", "Monthly fee", "number", hint="in_rand"),
            ),
            runs="change", risk="low", undo="The new customer's queue and address are removed.", create=True,
            summary="Add the customer {name} on {plan}", reach_says="one new customer",
        ),
    ],
    "device": [
        Action(
            "reboot", "Restart the device", "Restarts the device; what it carries is down while it starts.",
            (Field("when", "When", "choice", True, ("now", "tonight_at_two"), default="tonight_at_two"),),
            runs="change", risk="high", undo="", summary="Restart {name} ({when})",
            reach_says="{name} and the customers it carries",
        ),
        NOTE,
    ],
}


def actions_of(kind: str) -> list[Action]:
    return ACTIONS.get(kind, [NOTE])


def described(a: Action) -> dict:
    return {
        "action": a.action, "label": a.label, "enabled": a.disabled_why is None, "disabled_why": a.disabled_why,
        "says": a.says,
        "form": [{"name": f.name, "label": f.label, "type": f.type, "choices": list(f.choices), "required": f.required,
                  "default": f.default, "hint": f.hint, "help": f.help} for f in a.form],
    }


def checked_args(a: Action, args: object) -> dict:
    """The arguments the form allows, each of its type; raises ValueError naming what is wrong."""
    if not isinstance(args, dict):
        raise ValueError("The arguments are an object of field names and values.")
    known = {f.name: f for f in a.form}
    unknown = sorted(set(args) - set(known))
    if unknown:
        raise ValueError(f"{a.label} takes no {', '.join(unknown)}.")
    out: dict = {}
    for f in a.form:
        value = args.get(f.name)
        if isinstance(value, str):
            value = value.strip()
        if value is None or value == "":
            if f.required:
                raise ValueError(f"{f.label} is needed.")
            continue
        if f.type == "number":
            if isinstance(value, bool) or not isinstance(value, int | float) or not math.isfinite(value):
                raise ValueError(f"{f.label} is a number.")
        elif f.type == "choice" and value not in f.choices:
            raise ValueError(f"{f.label} is one of {', '.join(f.choices)}.")
        elif f.type == "text" and not isinstance(value, str):
            raise ValueError(f"{f.label} is text.")
        out[f.name] = value
    return out


def preview_hash(action: str, target: dict, args: dict) -> str:
    """What a confirmation is bound to: the action, its thing or kind and its arguments, canonically."""
    text = json.dumps({"action": action, **target, "args": args}, ensure_ascii=False)
    return hashlib.sha256(native.jcs_canonicalize(text).encode("utf-8")).hexdigest()


def summary(a: Action, name: str, args: dict) -> str:
    words = {f.name: str(args.get(f.name, "")).replace("_", " ") for f in a.form}
    return a.summary.format(**{"name": name, **words})
