"""The vault key that seals attached files: made once at first start, readable by this user only."""
from __future__ import annotations

import os
import secrets
from pathlib import Path

from app.settings import Settings

_cached: dict[Path, str] = {}


def vault_secret(settings: Settings) -> str:
    path = settings.data_dir / "vault.key"
    if path in _cached:
        return _cached[path]
    path.parent.mkdir(parents=True, exist_ok=True)
    try:
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    except FileExistsError:
        secret = path.read_text(encoding="utf-8").strip()
    else:
        secret = secrets.token_urlsafe(32)
        with os.fdopen(fd, "w", encoding="utf-8") as out:
            out.write(secret)
    if len(secret.encode()) < 16:
        raise RuntimeError(f"the vault key in {path} is too short")
    _cached[path] = secret
    return secret
