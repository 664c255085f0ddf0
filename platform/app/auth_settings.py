"""How this server lets people in, read from the environment once per app.

Each flag is an environment variable so a test can start the platform in any mode."""
from __future__ import annotations

import os
from dataclasses import dataclass, field
from pathlib import Path

from fastapi import Request


def _flag(name: str, default: bool) -> bool:
    value = os.environ.get(name)
    if value is None or value.strip() == "":
        return default
    return value.strip().lower() in {"1", "true", "yes", "on"}


def _outbox() -> Path | None:
    value = os.environ.get("VOSTRELANE_MAIL_OUTBOX", "").strip()
    return Path(value) if value else None


@dataclass(frozen=True)
class AuthSettings:
    # Signing in is required; without it the console opens for anyone.
    required: bool = field(default_factory=lambda: _flag("VOSTRELANE_AUTH_REQUIRED", True))
    # People may create accounts of their own.
    signup: bool = field(default_factory=lambda: _flag("VOSTRELANE_AUTH_SIGNUP", False))
    # A new account proves its email address with a code first.
    verify_email: bool = field(default_factory=lambda: _flag("VOSTRELANE_AUTH_VERIFY_EMAIL", False))
    passkeys: bool = field(default_factory=lambda: _flag("VOSTRELANE_AUTH_PASSKEYS", True))
    # The server runs on the person's own computer: its first account needs no setup code.
    local_setup: bool = field(default_factory=lambda: _flag("VOSTRELANE_AUTH_LOCAL_SETUP", True))
    # Mail "sent" by this server lands as files in this folder; none means no mail.
    mail_outbox: Path | None = field(default_factory=_outbox)
    # The WebAuthn relying party; passkeys work for pages served under this host.
    rp_id: str = field(default_factory=lambda: os.environ.get("VOSTRELANE_RP_ID", "localhost"))
    # The workspace the first account opens.
    organisation_name: str = field(default_factory=lambda: os.environ.get("VOSTRELANE_ORGANISATION", "Vostrelane"))
    # How long a confirmation ("it is me") lets weighty changes through, in seconds.
    step_up_seconds: int = field(default_factory=lambda: int(os.environ.get("VOSTRELANE_STEP_UP_SECONDS", "300")))
    # A session ends after this long unused, by surface: a browser tab is
    # easier to leave open on a shared machine than the person's own console.
    idle_hours_web: float = field(default_factory=lambda: float(os.environ.get("VOSTRELANE_SESSION_IDLE_HOURS_WEB", "12")))
    idle_hours_desktop: float = field(
        default_factory=lambda: float(os.environ.get("VOSTRELANE_SESSION_IDLE_HOURS_DESKTOP", str(7 * 24)))
    )
    # ...and after this long in all, however much it is used.
    # The address of this server's MCP endpoint for AI apps; none means connecting an AI is off.
    ai_url: str | None = field(default_factory=lambda: os.environ.get("VOSTRELANE_AI_URL", "").strip() or None)
    # A recovery by email can be finished this long after it began: time for the owner to cancel it.
    recovery_wait_hours: float = field(default_factory=lambda: float(os.environ.get("VOSTRELANE_RECOVERY_WAIT_HOURS", "24")))
    lifetime_days: float = field(default_factory=lambda: float(os.environ.get("VOSTRELANE_SESSION_LIFETIME_DAYS", "30")))

    def idle_seconds(self, surface: str) -> float:
        return 3600 * (self.idle_hours_desktop if surface == "desktop" else self.idle_hours_web)


def auth_settings(request: Request) -> AuthSettings:
    state = request.app.state
    if getattr(state, "auth_settings", None) is None:
        state.auth_settings = AuthSettings()
    return state.auth_settings
