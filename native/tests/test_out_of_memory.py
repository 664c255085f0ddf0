"""Running out of memory inside a call, on a thread's first call into the
module and on the main thread, under an address-space limit: the call
raises MemoryError and the process goes on."""
from __future__ import annotations

import pytest

from child_process import UNDER_ASAN, describe, run_child

SCRIPT = """
import resource, threading
import vostrelane_native as vn

# Two hundred patterns that all match at every position of the text: far
# more matches than the limit leaves room for.
matcher = vn.AliasMatcher(["a"] * 200)
text = "a" * 1_000_000
resource.setrlimit(resource.RLIMIT_AS, (3 << 29, 3 << 29))
outcomes = []

def search():
    try:
        matcher.candidates(text)
        outcomes.append("no error")
    except MemoryError:
        outcomes.append("MemoryError")

for _ in range(2):
    worker = threading.Thread(target=search)  # a fresh thread each time
    worker.start()
    worker.join()
search()
print(outcomes)
"""


@pytest.mark.skipif(UNDER_ASAN, reason="the sanitizer reserves more address space than the limit")
def test_memory_runs_out_inside_a_call():
    done = run_child(SCRIPT)
    assert done.returncode == 0 and done.stdout == "['MemoryError', 'MemoryError', 'MemoryError']\n", describe(done)
