"""The organisation's roles: their labels, what each says of itself, and which
need a second factor. What each may do lives in `workspaces.ROLE_ABILITIES`."""
from __future__ import annotations

# (role, label, says), in the order people choose among them.
ROLES = (
    ("owner", "Owner", "Set this server up: may do everything, and signs in with a password alone."),
    ("admin", "Administrator", "Changes the network and who may do what; needs an authenticator app."),
    ("noc_engineer", "NOC engineer", "Works incidents and asks for changes to the network."),
    ("customer_care", "Customer care", "Talks to customers and reads what affects them."),
    ("viewer", "Viewer", "Reads everything their role shows and changes nothing."),
)
LABELS = {role: label for role, label, _ in ROLES}
# Roles that may change the network and the people need a code from a phone as well.
MFA_REQUIRED = frozenset({"admin"})


def label(role: str | None) -> str:
    return LABELS.get(role or "", (role or "").replace("_", " ").capitalize())


def needs_second_factor(role: str | None, account_flag: bool) -> bool:
    return account_flag or role in MFA_REQUIRED


def described() -> dict:
    return {role: {"label": label, "says": says} for role, label, says in ROLES}
