"""AliasMatcher.candidates with 10,000 aliases over 10 MB of text against pyahocorasick.

Two texts: prose with a handful of aliases in it (few matches), and random
lowercase words, which keep both automatons deep in partial matches.
"""
import random
import string
import time

import ahocorasick

import vostrelane_native as vn

PROSE = (
    "the link to the tower went down after the storm and the crew found a broken connector on the mast "
    "customers on the east side lost service for two hours while the radio was replaced and the route was "
    "moved to the backup path which carried the traffic without loss until the repair was done by noon"
).split()
SYLLABLES = ["ka", "lo", "mi", "zu", "ren", "tor", "vex", "qui", "dar", "nel", "bry", "sko", "fen", "gal"]


def best_of(fn, runs):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        result = fn()
        best = min(best, time.perf_counter() - start)
    return best, result


def plant(rng, text, aliases, count):
    for k in range(count):
        alias = aliases[k * 7]
        at = rng.randrange(len(text) - 40)
        text = text[:at] + " " + alias + " " + text[at + len(alias) + 2:]
    return text


def compare(label, aliases, text):
    mb = len(text.encode()) / 1e6
    exact = vn.AliasMatcher(aliases, fold=False, collapse=False)
    loose = vn.AliasMatcher(aliases)
    peer = ahocorasick.Automaton()
    for i, a in enumerate(aliases):
        peer.add_word(a, i)
    peer.make_automaton()
    theirs, peer_found = best_of(lambda: list(peer.iter(text)), 3)
    ours, found = best_of(lambda: exact.candidates(text), 3)
    assert len(found) == len(peer_found)
    loose_time, _ = best_of(lambda: loose.candidates(text), 3)
    print(f"{label}: {len(found)} matches; pyahocorasick {theirs * 1e3:6.1f} ms\n"
          f"  exact:           vostrelane {ours * 1e3:6.1f} ms {mb / ours:5.0f} MB/s   ratio {theirs / ours:5.2f}x\n"
          f"  fold + collapse: vostrelane {loose_time * 1e3:6.1f} ms {mb / loose_time:5.0f} MB/s   "
          f"ratio {theirs / loose_time:5.2f}x")


def main():
    rng = random.Random(5)
    aliases = [
        " ".join("".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 3))).capitalize() for _ in range(2))
        + f" {rng.randrange(10000):04d}"
        for _ in range(10_000)
    ]
    prose = " ".join(rng.choice(PROSE) for _ in range(2_200_000))[:10_000_000]
    compare("prose, few matches", aliases, plant(rng, prose, aliases, 20))

    random_aliases = ["".join(rng.choice(string.ascii_lowercase) for _ in range(rng.randint(6, 14))) for _ in range(10_000)]
    words = ["".join(rng.choice(string.ascii_lowercase) for _ in range(rng.randint(2, 9))) for _ in range(5000)]
    noise = " ".join(rng.choice(words) for _ in range(1_800_000))[:10_000_000]
    compare("random lowercase words", random_aliases, plant(rng, noise, random_aliases, 20))


if __name__ == "__main__":
    main()
