"""Fixtures of the console's end-to-end tests."""
from __future__ import annotations

import subprocess
import time

import pytest


@pytest.fixture(scope="module")
def window_manager():
    manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    yield
    manager.terminate()
    manager.wait(timeout=10)
