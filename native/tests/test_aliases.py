"""AliasMatcher: folding and collapsing, offsets, order of matches; pyahocorasick as the oracle."""
import random
import sys
import threading
import time

import ahocorasick
import pytest

import vostrelane_native as vn
from child_process import UNDER_ASAN, describe, run_child

SPACES = "\t\n\x0b\x0c\r\x1c\x1d\x1e\x1f \x85\xa0\u1680\u2000\u2005\u200a\u2028\u2029\u202f\u205f\u3000"


def fold(c):
    if c == "\u0130":
        return "i"
    up = c.upper() if len(c.upper()) == 1 else c
    return up.lower() if len(up.lower()) == 1 else up


@pytest.mark.parametrize(
    "patterns, kwargs, text, expected",
    [
        (["Acme  Corp"], {}, "see ACME\tcorp now", [(4, 13, 0)]),
        (["acme"], {"fold": False}, "ACME acme", [(5, 9, 0)]),
        (["a b"], {"collapse": False}, "a  b a b", [(5, 8, 0)]),
        (["", "  ", "bob"], {}, "bob", [(0, 3, 2)]),
        (["ab", "b"], {}, "ab", [(0, 2, 0), (1, 2, 1)]),
        (["ab"], {}, "é ab", [(2, 4, 0)]),
        (["STRASSE"], {}, "straße", []),
        (["Straße"], {}, "STRAßE", [(0, 6, 0)]),
        (["ſ", "K", "µ", "İ"], {}, "s\u212a\u03bci", [(0, 1, 0), (1, 2, 1), (2, 3, 2), (3, 4, 3)]),
        (["x y"], {}, "x" + SPACES + "y", [(0, len(SPACES) + 2, 0)]),
        (["aa", "aa", "a"], {}, "aaa", [(0, 1, 2), (0, 2, 0), (0, 2, 1), (1, 2, 2), (1, 3, 0), (1, 3, 1), (2, 3, 2)]),
        (["\U0001f600 b"], {}, "\U0001f600\u3000\u3000B", [(0, 4, 0)]),
        ([" lead", "trail "], {}, "a lead trail b", [(2, 6, 0), (7, 12, 1)]),
    ],
)
def test_candidates(patterns, kwargs, text, expected):
    m = vn.AliasMatcher(patterns, **kwargs)
    assert m.candidates(text) == expected
    assert m.occurs(text) == bool(expected)


def test_empty_matcher():
    m = vn.AliasMatcher([])
    assert m.candidates("anything") == [] and m.occurs("anything") is False
    assert vn.AliasMatcher(["", " \t"]).candidates("  ") == []


def test_fold_table_over_the_bmp():
    # Each character's pattern matches its fold as the Part words it, computed by Python's own tables.
    chars = [chr(c) for c in range(0x80, 0x10000)
             if chr(c).isprintable() and not chr(c).isspace() and not 0xD800 <= c < 0xE000]
    m = vn.AliasMatcher(chars, collapse=False)
    text = "".join(fold(c) for c in chars)
    found = {(s, i) for s, e, i in m.candidates(text)}
    missing = [hex(ord(chars[i])) for i in range(len(chars)) if (i, i) not in found]
    assert missing == []


def oracle(patterns, text, fold_case=True, collapse=True):
    """(start, end, index) in the Part's order, by pyahocorasick on normalised characters."""
    fold_one = fold if fold_case else (lambda c: c)

    def normalise_pattern(p):
        if collapse:
            return " ".join("".join(map(fold_one, piece)) for piece in p.split())
        return "".join(map(fold_one, p))

    out, spans, run = [], [], None
    for i, c in enumerate(text):
        if collapse and c.isspace():
            if run is None:
                run = len(out)
                out.append(" ")
                spans.append([i, i + 1])
            else:
                spans[run][1] = i + 1
            continue
        run = None
        out.append(fold_one(c))
        spans.append([i, i + 1])
    norm_text = "".join(out)

    auto = ahocorasick.Automaton()
    lengths = {}
    for i, p in enumerate(patterns):
        norm = normalise_pattern(p)
        if norm:
            auto.add_word(norm, auto.get(norm, []) + [i])
            lengths[i] = len(norm)
    if len(auto) == 0:
        return []
    auto.make_automaton()
    hits = []
    for end, ids in auto.iter(norm_text):
        for i in ids:
            hits.append((end, -lengths[i], i, spans[end - lengths[i] + 1][0], spans[end][1]))
    hits.sort()
    return [(s, e, i) for _, _, i, s, e in hits]


@pytest.mark.parametrize("fold_case, collapse", [(True, True), (False, True), (True, False), (False, False)])
@pytest.mark.parametrize("seed", range(4))
def test_against_pyahocorasick(seed, fold_case, collapse):
    rng = random.Random(seed)
    alphabet = "aAbBsſkK\u212a é\t\u3000ß\U0001f600"
    word = lambda n: "".join(rng.choice(alphabet) for _ in range(n))
    patterns = [word(rng.randint(0, 4)) for _ in range(30)]
    text = word(400)
    got = vn.AliasMatcher(patterns, fold=fold_case, collapse=collapse).candidates(text)
    assert got == oracle(patterns, text, fold_case, collapse)


def test_concurrent_searches_agree():
    m = vn.AliasMatcher(["needle", "hay stack", "ck"])
    text = "hay  stack needle " * 20000
    expected = m.candidates(text)
    results = []
    threads = [threading.Thread(target=lambda: results.append(m.candidates(text))) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 4


def test_class_shape_and_types():
    m = vn.AliasMatcher(["a"])
    assert vn.AliasMatcher.__text_signature__ == "(patterns, fold=True, collapse=True)"
    assert vn.AliasMatcher.occurs.__doc__ == "Whether any pattern occurs anywhere in `text`, with no word boundaries."
    for call, param in [
        (lambda: vn.AliasMatcher("abc"), "patterns"),
        (lambda: vn.AliasMatcher(["a"], fold=1), "fold"),
        (lambda: vn.AliasMatcher(["a"], collapse=None), "collapse"),
        (lambda: m.candidates(b"a"), "text"),
    ]:
        with pytest.raises(TypeError) as info:
            call()
        assert f"while processing '{param}'" in info.value.__notes__
    with pytest.raises(AttributeError):
        m.extra = 1


@pytest.mark.parametrize("method", ["candidates", "occurs"])
def test_search_lets_other_threads_run(method):
    # Another thread notes the time as it runs; holding the interpreter lock
    # for the whole search would leave it no moment well inside the call.
    m = vn.AliasMatcher(["never in the text"])
    text = "x" * 40_000_000
    done = threading.Event()
    seen = []

    def watch():
        while not done.is_set():
            seen.append(time.perf_counter())
            time.sleep(0.001)

    watcher = threading.Thread(target=watch)
    watcher.start()
    time.sleep(0.01)
    start = time.perf_counter()
    getattr(m, method)(text)
    end = time.perf_counter()
    done.set()
    watcher.join()
    assert end - start > 0.03, "the search was too quick to tell"
    assert any(start + 0.01 < t < end - 0.01 for t in seen)


LIMITS = """
import random, resource
import vostrelane_native as vn
from child_process import UNDER_ASAN, describe, run_child

def vm_size():
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) << 10 for line in f if line.startswith("VmSize:"))

# One long pattern: a state per character. Many distinct characters: a
# transition per state and byte class.
long_pattern = ["a" * 40_000_000]
rng = random.Random(5)
varied = ["".join(chr(rng.randrange(0x21, 0x24F)) for _ in range(2_000_000))]
if {limit}:
    headroom = vm_size() + (768 << 20)
    resource.setrlimit(resource.RLIMIT_AS, (headroom, headroom))
for patterns in (long_pattern, varied):
    try:
        vn.AliasMatcher(patterns)
        print("built")
    except ValueError as e:
        print(e)
"""


def test_the_size_limit_bounds_states_and_transitions():
    # Refused before the automaton's memory is taken: under an address-space
    # limit far below what building either would need.
    done = run_child(LIMITS.format(limit=not UNDER_ASAN))
    assert done.returncode == 0 and done.stdout.splitlines() == [
        "the alias list could not be built: the automaton would exceed 16777216 states",
        "the alias list could not be built: the automaton would exceed 268435456 transitions",
    ], describe(done)
