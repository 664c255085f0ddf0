"""Timing for the benchmarks: ours and the peer measured in alternating rounds, the best
round of each kept, so that load from other work on the machine falls on both alike. Rounds
are timed in the thread's own processor time, which time spent waiting for a core (the
machine is shared) does not inflate."""
from __future__ import annotations

import time
from typing import Callable


def once(fn: Callable[[], object]) -> float:
    began = time.thread_time()
    fn()
    return time.thread_time() - began


def alternating(ours: Callable[[], object], peer: Callable[[], object], rounds: int = 5) -> tuple[float, float]:
    """The best time of each over `rounds` alternating rounds, in seconds."""
    best_ours = best_peer = float("inf")
    for _ in range(rounds):
        best_ours = min(best_ours, once(ours))
        best_peer = min(best_peer, once(peer))
    return best_ours, best_peer


def best_wall(fn: Callable[[], object], rounds: int) -> float:
    """The best wall-clock time of `rounds` runs, in seconds (for work spread over threads)."""
    times = []
    for _ in range(rounds):
        began = time.perf_counter()
        fn()
        times.append(time.perf_counter() - began)
    return min(times)
