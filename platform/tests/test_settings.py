"""The platform's data folder: folders from the environment count only when absolute,
so that the console, in another working folder, names the same log folder."""
from __future__ import annotations

import os
import pwd
from pathlib import Path

import pytest

from app import settings

ACCOUNT_HOME = Path(pwd.getpwuid(os.getuid()).pw_dir)


@pytest.mark.parametrize(
    ("environment", "expected"),
    [
        ({"VOSTRELANE_DATA_DIR": "/srv/v", "XDG_DATA_HOME": "/x", "HOME": "/h"}, Path("/srv/v")),
        ({"VOSTRELANE_DATA_DIR": "data", "XDG_DATA_HOME": "/x", "HOME": "/h"}, Path("/x/Vostrelane")),
        ({"XDG_DATA_HOME": "share", "HOME": "/h"}, Path("/h/.local/share/Vostrelane")),
        ({"XDG_DATA_HOME": "", "HOME": "/h"}, Path("/h/.local/share/Vostrelane")),
        ({"XDG_DATA_HOME": "share", "HOME": "home"}, ACCOUNT_HOME / ".local/share/Vostrelane"),
    ],
)
def test_relative_folders_in_the_environment_are_ignored(monkeypatch, environment, expected):
    for name in ("VOSTRELANE_DATA_DIR", "XDG_DATA_HOME", "HOME"):
        monkeypatch.delenv(name, raising=False)
    for name, value in environment.items():
        monkeypatch.setenv(name, value)
    assert settings.load().data_dir == expected
    assert settings.load().log_dir.is_absolute()
