"""The interpreter ending while daemon threads are inside the calls that
release its lock: at exit such a thread is stopped when it asks for the lock
back, and the process must still end cleanly (exit status 0)."""
from __future__ import annotations

import pytest

from child_process import describe, run_child

# Each call is made over and over by daemon threads until the main thread
# ends, which it does while they are inside their calls.
CALLS = {
    "files_pdf_text": (
        "data = vn.pdf_render([{'type': 'paragraph', 'text': 'word ' * 3000}] * 8, 'h', 't', 'a', 'c')",
        "vn.files_pdf_text(data)",
    ),
    "AliasMatcher": ("names = [f'customer {i}' for i in range(20000)]", "vn.AliasMatcher(names)"),
    "AliasMatcher.candidates": (
        "m = vn.AliasMatcher(['ab', 'b', 'abc']); text = 'abc ' * 200000",
        "m.candidates(text); m.occurs(text + 'z')",
    ),
    "auth_hash_password": ("", "vn.auth_hash_password('correct horse')"),
    "auth_hash_with": ("", "vn.auth_hash_with('pw', b'salt', 15, 8, 1)"),
    "auth_verify_password": (
        "stored = vn.auth_hash_with('pw', b'salt', 15, 8, 1)",
        "vn.auth_verify_password('pw', stored)",
    ),
}

SCRIPT = """
import threading, time
import vostrelane_native as vn
{setup}
started = threading.Barrier({threads} + 1)

def work():
    started.wait()
    while True:
        {call}

class SlowExit:
    # Collected while the interpreter finalises (an unreachable cycle, kept
    # from the collector until then): the lock is free for a while, so every
    # thread that leaves its call meanwhile asks for it.
    def __del__(self, sleep=time.sleep):
        sleep(1.5)

import gc
gc.disable()
slow_exit = SlowExit()
slow_exit.cycle = slow_exit
del slow_exit
for _ in range({threads}):
    threading.Thread(target=work, daemon=True).start()
started.wait()
time.sleep(0.2)
print("main thread ends")
"""


@pytest.mark.parametrize("call", sorted(CALLS))
def test_exit_while_threads_are_inside_calls(call):
    setup, body = CALLS[call]
    done = run_child(SCRIPT.format(setup=setup, call=body, threads=3), timeout=120)
    assert done.returncode == 0 and "main thread ends" in done.stdout, describe(done)


RACE = """
{before}
import threading, time
import vostrelane_native as vn
started = threading.Barrier(7)

def work(log_n):
    started.wait()
    while True:
        vn.auth_hash_with('pw', b'salt', log_n, 8, 1)

for log_n in (9, 10, 10, 11, 11, 12):
    threading.Thread(target=work, args=(log_n,), daemon=True).start()
started.wait()
time.sleep(0.2)
"""


@pytest.mark.parametrize("before", ["", "import hashlib"])
def test_exit_while_scrypt_runs(before):
    # Here the interpreter ends at once, so threads are still hashing when
    # the process exits and OpenSSL's exit handler (registered when the
    # interpreter's own hashlib set the library up first) would free what
    # they use. Short hashes of mixed lengths, run a few times: in most runs
    # some straddle the exit.
    for _ in range(6):
        done = run_child(RACE.format(before=before), timeout=120)
        assert done.returncode == 0, describe(done)
