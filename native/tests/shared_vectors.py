"""Where the public test vectors are: $VOSTRELANE_VECTORS, else shared/ beside
the repository, or beside the main checkout when the tests run in a git worktree."""
from __future__ import annotations

import os
import subprocess
from pathlib import Path

_REPO = Path(__file__).resolve().parents[2]


def vectors_dir() -> Path:
    if os.environ.get("VOSTRELANE_VECTORS"):
        return Path(os.environ["VOSTRELANE_VECTORS"])
    candidates = [_REPO.parent / "shared" / "vectors"]
    try:
        common = subprocess.run(["git", "rev-parse", "--path-format=absolute", "--git-common-dir"],
                                cwd=_REPO, capture_output=True, text=True, check=True).stdout.strip()
        candidates.append(Path(common).parent.parent / "shared" / "vectors")
    except (OSError, subprocess.CalledProcessError):
        pass
    for c in candidates:
        if c.is_dir():
            return c
    raise FileNotFoundError(f"no shared/vectors beside the repository (looked in {candidates})")
