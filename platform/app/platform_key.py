"""The platform's own P-256 key pair: made at first start, the private part kept
(mode 0600) in the data folder. Credentials are sealed to its public part."""
from __future__ import annotations

import os
import threading
from pathlib import Path

import vostrelane_native as native

FILE_NAME = "platform-key"

_lock = threading.Lock()
_cache: dict[Path, tuple[str, str]] = {}


def _make(path: Path) -> None:
    private, _ = native.envelope_keypair()
    path.parent.mkdir(parents=True, exist_ok=True)
    try:
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    except FileExistsError:  # another process made it first
        return
    with os.fdopen(fd, "w", encoding="ascii") as out:
        out.write(private)


def pair(data_dir: Path) -> tuple[str, str]:
    """(private, public) of this data folder's key, making it the first time."""
    path = data_dir / FILE_NAME
    with _lock:
        if path not in _cache:
            if not path.exists():
                _make(path)
            private = path.read_text(encoding="ascii").strip()
            _cache[path] = (private, native.envelope_public_of(private))
        return _cache[path]


def public(data_dir: Path) -> str:
    return pair(data_dir)[1]


def seal(data_dir: Path, plaintext: bytes, aad: bytes) -> bytes:
    return native.envelope_seal(public(data_dir), plaintext, aad)


def open_sealed(data_dir: Path, sealed: bytes, aad: bytes) -> bytes:
    return native.envelope_open(pair(data_dir)[0], sealed, aad)
