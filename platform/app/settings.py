"""The platform's settings, read once from the environment."""
from __future__ import annotations

import os
import pwd
from dataclasses import dataclass, field
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]


def _absolute_env(name: str) -> Path | None:
    """A folder from the environment, counted only when absolute (the XDG rule):
    the console works the same folder out from another working folder."""
    value = os.environ.get(name, "")
    return Path(value) if os.path.isabs(value) else None


def _data_dir() -> Path:
    if explicit := _absolute_env("VOSTRELANE_DATA_DIR"):
        return explicit
    if xdg := _absolute_env("XDG_DATA_HOME"):
        return xdg / "Vostrelane"
    home = _absolute_env("HOME") or Path(pwd.getpwuid(os.getuid()).pw_dir)
    return home / ".local" / "share" / "Vostrelane"


def _list(name: str) -> tuple[str, ...]:
    """A comma-separated setting, blanks dropped."""
    return tuple(item.strip() for item in os.environ.get(name, "").split(",") if item.strip())


def _ui_dir() -> Path:
    return Path(os.environ.get("VOSTRELANE_UI_DIR") or REPO_ROOT / "console" / "ui" / "dist")


@dataclass(frozen=True)
class Settings:
    data_dir: Path = field(default_factory=_data_dir)
    ui_dir: Path = field(default_factory=_ui_dir)
    # The desktop console's page runs under its own origin and calls us across it.
    console_origin: str = field(default_factory=lambda: os.environ.get("VOSTRELANE_CONSOLE_ORIGIN", "vostrelane://app"))
    # The loopback port we listen on, when we serve this computer alone.
    port: int | None = None
    # Host names a served server answers to besides this computer's own
    # (loopback names always pass); any other Host header is refused.
    server_names: tuple[str, ...] = field(default_factory=lambda: _list("VOSTRELANE_SERVER_NAMES"))
    # Origins of the page that may make and use passkeys; the local page's own by default.
    page_origins: tuple[str, ...] = field(default_factory=lambda: _list("VOSTRELANE_PAGE_ORIGINS"))
    # Proxies whose X-Forwarded-For is believed; none unless one is named.
    trusted_proxies: tuple[str, ...] = field(default_factory=lambda: _list("VOSTRELANE_TRUSTED_PROXIES"))

    @property
    def passkey_origins(self) -> tuple[str, ...]:
        """Where a passkey ceremony may come from: never taken from a request's Host."""
        page = self.page_origins or ((f"http://localhost:{self.port}",) if self.port else ())
        return (*page, self.console_origin)

    @property
    def log_dir(self) -> Path:
        return self.data_dir / "logs"

    @property
    def database(self) -> Path:
        return self.data_dir / "platform.sqlite3"


def load() -> Settings:
    return Settings()
