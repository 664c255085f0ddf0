"""Password hashing: the module's scrypt against hashlib's, and two threads against one.

Both hash with the default parameters (log_n 17, r 8, p 1). The thread figure
shows the interpreter lock released during the work: on two or more cores two
hashes in two threads take about the time of one."""
from __future__ import annotations

import hashlib
import os
import threading

import vostrelane_native as vn
from support.timing import best_wall

SALT = os.urandom(16)
ROUNDS = 3


def best(fn) -> float:
    return best_wall(fn, ROUNDS)


def native_once():
    vn.auth_hash_with("correct horse", SALT, 17, 8, 1)


def hashlib_once():
    hashlib.scrypt(b"correct horse", salt=SALT, n=1 << 17, r=8, p=1, maxmem=256 << 20, dklen=32)


def two_threads():
    threads = [threading.Thread(target=native_once) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def main() -> None:
    ours, peer = best(native_once), best(hashlib_once)
    print(f"auth_hash_with (17, 8, 1): {ours * 1000:.0f} ms; hashlib.scrypt: {peer * 1000:.0f} ms; "
          f"ratio {peer / ours:.2f}x (peer time / ours)")
    pair = best(two_threads)
    print(f"two hashes in two threads: {pair * 1000:.0f} ms = {pair / ours:.2f}x one hash "
          f"(about 1x on two free cores, 2x if the lock were held)")


if __name__ == "__main__":
    main()
