"""Shared set-up of the native suite: which build of the module it tests."""
import os
import sys

# The sanitizer run points at its own build; otherwise the installed module.
_build = os.environ.get("VOSTRELANE_NATIVE_BUILD")
if _build:
    sys.path.insert(0, _build)


def pytest_sessionstart(session):
    # Fail loudly when the sanitizer run would quietly test the plain build.
    if _build:
        import vostrelane_native

        assert vostrelane_native.__file__.startswith(_build), vostrelane_native.__file__
