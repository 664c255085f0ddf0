"""Password hashes (scrypt) and recovery codes."""
from __future__ import annotations

import base64
import hashlib
import re
import sys
import threading
import time

import pytest

import vostrelane_native as vn


def b64url(data: bytes) -> str:
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


# scrypt vectors of RFC 7914 (the first 32 bytes of each 64-byte output).
RFC7914 = [
    ("", b"", 4, 1, 1, "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"),
    ("password", b"NaCl", 10, 8, 16, "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"),
    ("pleaseletmein", b"SodiumChloride", 14, 8, 1, "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"),
]


@pytest.mark.parametrize(("password", "salt", "log_n", "r", "p", "hex_hash"), RFC7914)
def test_scrypt_vectors(password, salt, log_n, r, p, hex_hash):
    stored = vn.auth_hash_with(password, salt, log_n, r, p)
    assert stored == f"scrypt${log_n}${r}${p}${b64url(salt)}${b64url(bytes.fromhex(hex_hash))}"


def test_hash_with_agrees_with_hashlib_and_is_deterministic():
    salt = bytes(range(16))
    stored = vn.auth_hash_with("pässwörd", salt, 10, 1, 1)
    assert stored == vn.auth_hash_with("pässwörd", salt, 10, 1, 1)
    assert stored.startswith("scrypt$10$1$1$")
    want = hashlib.scrypt("pässwörd".encode(), salt=salt, n=1024, r=1, p=1, dklen=32)
    assert stored.split("$")[5] == b64url(want)


def test_hash_password_shape_and_round_trip():
    stored = vn.auth_hash_password("correct horse")
    assert re.fullmatch(r"scrypt\$17\$8\$1\$[A-Za-z0-9_-]{22}\$[A-Za-z0-9_-]{43}", stored)
    assert vn.auth_verify_password("correct horse", stored)
    assert not vn.auth_verify_password("Correct horse", stored)
    assert stored != vn.auth_hash_password("correct horse")  # a fresh salt each time


@pytest.mark.parametrize(("log_n", "r", "p"), [(64, 1, 1), (10, 0, 1), (10, 1, 0), (10, 2**20, 2**10), (16, 1, 1)])
def test_invalid_scrypt_parameters(log_n, r, p):
    # (16, 1, 1) breaks N < 2^(16r), which scrypt's implementation requires.
    with pytest.raises(ValueError) as info:
        vn.auth_hash_with("pw", b"salt", log_n, r, p)
    assert str(info.value) == "invalid scrypt parameters"


GOOD = vn.auth_hash_with("pw", b"0123456789abcdef", 10, 8, 1)
_, _, _, _, SALT, HASH = GOOD.split("$")


@pytest.mark.parametrize(
    "stored",
    [
        f"scrypt$9$8$1${SALT}${HASH}",
        f"scrypt$23$8$1${SALT}${HASH}",
        f"scrypt$10$0$1${SALT}${HASH}",
        f"scrypt$10$33$1${SALT}${HASH}",
        f"scrypt$10$8$17${SALT}${HASH}",
        f"bcrypt$10$8$1${SALT}${HASH}",
        f"scrypt$10$8$1${SALT}${HASH}$extra",
        f"scrypt$10$8${SALT}${HASH}",
        f"scrypt$10$8$1$${HASH}",
        f"scrypt$10$8$1${SALT}=${HASH}",
        f"scrypt$10$8$1${SALT}${HASH[:-1]}",
        f"scrypt$10$8$1${SALT}${HASH}A",
        f"scrypt$ 10$8$1${SALT}${HASH}",
        f"scrypt$10.0$8$1${SALT}${HASH}",
        "",
        "scrypt",
    ],
)
def test_unreadable_hashes_never_verify_and_need_rehash(stored):
    assert vn.auth_verify_password("pw", stored) is False
    assert vn.auth_needs_rehash(stored) is True


def test_plus_sign_is_read():
    assert vn.auth_verify_password("pw", f"scrypt$+10$+8$+1${SALT}${HASH}")


@pytest.mark.parametrize(
    ("params", "needs"),
    [((16, 8, 1), True), ((17, 4, 1), True), ((17, 8, 1), False), ((17, 8, 2), False), ((17, 16, 1), False),
     ((18, 1, 1), False), ((10, 8, 1), True)],
)
def test_needs_rehash(params, needs):
    log_n, r, p = params
    stored = f"scrypt${log_n}${r}${p}${SALT}${HASH}"
    assert vn.auth_needs_rehash(stored) is needs


def test_hashing_releases_the_interpreter_lock():
    # While one thread hashes, another keeps running Python code: the gaps
    # between its steps stay far below the length of the hash.
    stamps: list[float] = []
    done = threading.Event()

    def ticker():
        while not done.is_set():
            stamps.append(time.perf_counter())
            time.sleep(0.001)

    t = threading.Thread(target=ticker)
    old = sys.getswitchinterval()
    sys.setswitchinterval(0.001)
    try:
        t.start()
        time.sleep(0.02)
        began = time.perf_counter()
        vn.auth_hash_with("pw", b"salt", 16, 8, 1)
        ended = time.perf_counter()
        done.set()
        t.join()
    finally:
        sys.setswitchinterval(old)
    inside = [s for s in stamps if began <= s <= ended]
    longest_gap = max(b - a for a, b in zip([began, *inside], [*inside, ended]))
    assert longest_gap < (ended - began) / 2


ALPHABET = "ABCDEFGHJKMNPQRSTUVWXYZ23456789"


def test_recovery_codes_shape():
    codes = vn.recovery_codes()
    assert len(codes) == 10
    for code in codes:
        assert re.fullmatch(f"[{ALPHABET}]{{5}}-[{ALPHABET}]{{5}}", code)
    assert vn.recovery_codes(0) == []
    assert len(set(vn.recovery_codes(50))) == 50


def test_recovery_codes_use_the_whole_alphabet():
    seen = set("".join(vn.recovery_codes(400)).replace("-", ""))
    assert seen == set(ALPHABET)


def test_recovery_hash_normalises_the_typing():
    code = "ABCDE-FGH23"
    h = vn.recovery_hash(code)
    assert h == hashlib.sha256(b"ABCDEFGH23").hexdigest()
    for typed in ["abcde-fgh23", "ABCDEFGH23", "abcde fgh23", " ABCDE—FGH23 ", "ab.cde/fgh23"]:
        assert vn.recovery_hash(typed) == h
    assert vn.recovery_hash("") == hashlib.sha256(b"").hexdigest()
    assert vn.recovery_hash("ÄBCDE-FGH23") == hashlib.sha256(b"BCDEFGH23").hexdigest()


def test_recovery_match():
    h0, h1 = vn.recovery_hash("AAAAA-AAAAA"), vn.recovery_hash("BBBBB-BBBBB")
    assert vn.recovery_match("bbbbb bbbbb", [h0, h1, h1]) == 1
    assert vn.recovery_match("BBBBB-BBBBB", [h1.upper()]) is None
    assert vn.recovery_match("BBBBB-BBBBB", [h1[:-1]]) is None
    assert vn.recovery_match("BBBBB-BBBBB", []) is None
