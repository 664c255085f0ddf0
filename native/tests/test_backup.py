"""The backup stream: round trips at the chunk boundaries, every way a stream
can be cut, changed or reordered, and the format against `cryptography`."""
from __future__ import annotations

import os
import struct
import sys

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

import vostrelane_native as vn

KEY = bytes(range(32))
CHUNK = 65536
CHANGED = "the backup was changed, or the key is wrong"
CUT = "the backup is incomplete (cut short)"
AFTER = "there is data after the end of the backup"
NOT_BACKUP = "this is not an Vostrelane backup"


def encrypt(data: bytes, key: bytes = KEY, piece: int | None = None) -> bytes:
    e = vn.BackupEncryptor(key)
    piece = piece or max(len(data), 1)
    out = [e.update(data[i:i + piece]) for i in range(0, len(data), piece)]
    out.append(e.finish())
    return b"".join(out)


def decrypt(stream: bytes, key: bytes = KEY, piece: int | None = None) -> bytes:
    d = vn.BackupDecryptor(key)
    piece = piece or max(len(stream), 1)
    out = b"".join(d.update(stream[i:i + piece]) for i in range(0, len(stream), piece))
    assert d.finish() is None
    return out


def refusal(stream: bytes, key: bytes = KEY) -> str:
    """The message a decryptor refuses `stream` with, fed whole."""
    d = vn.BackupDecryptor(key)
    try:
        assert d.update(stream) == b""  # nothing unauthenticated ever comes out
        d.finish()
    except ValueError as e:
        return str(e)
    raise AssertionError("accepted")


def chunks(stream: bytes) -> list[bytes]:
    at, out = 31, []
    while at < len(stream):
        (length,) = struct.unpack(">I", stream[at:at + 4])
        out.append(stream[at:at + 4 + length])
        at += 4 + length
    return out


def payload(n: int) -> bytes:
    return (bytes(range(251)) * (n // 251 + 1))[:n]


# ---- sizes and round trips


def test_sizes_at_the_boundaries():
    assert len(vn.BackupEncryptor(KEY).finish()) == 51
    assert decrypt(vn.BackupEncryptor(KEY).finish()) == b""
    e = vn.BackupEncryptor(KEY)
    assert len(e.update(payload(CHUNK))) == 31
    assert len(e.finish()) == 4 + CHUNK + 16
    e = vn.BackupEncryptor(KEY)
    assert len(e.update(payload(CHUNK + 1))) == 31 + 4 + CHUNK + 16
    assert len(e.finish()) == 4 + 17


@pytest.mark.parametrize("size", [0, 1, CHUNK - 1, CHUNK, CHUNK + 1, 2 * CHUNK - 1, 2 * CHUNK, 2 * CHUNK + 1, 3 * CHUNK])
@pytest.mark.parametrize("piece", [None, 1000, CHUNK, CHUNK + 20])
def test_round_trip_at_every_chunk_boundary(size, piece):
    data = payload(size)
    stream = encrypt(data, piece=piece)
    assert len(stream) == 31 + 20 * max(1, -(-size // CHUNK)) + size
    assert decrypt(stream, piece=piece) == data


@settings(max_examples=40, deadline=None)
@given(st.integers(0, 3 * CHUNK + 50), st.lists(st.integers(1, 2 * CHUNK), min_size=1, max_size=8), st.data())
def test_pieces_of_any_sizes(size, enc_sizes, data):
    """Encrypting and decrypting in uneven pieces, a chunk straddling calls anywhere."""
    plain = payload(size)
    e = vn.BackupEncryptor(KEY)
    out, at, k = [], 0, 0
    while at < size:
        n = enc_sizes[k % len(enc_sizes)]
        out.append(e.update(plain[at:at + n]))
        at, k = at + n, k + 1
    stream = b"".join(out) + e.finish()
    dec_sizes = data.draw(st.lists(st.integers(1, 2 * CHUNK + 40), min_size=1, max_size=8))
    d = vn.BackupDecryptor(KEY)
    got, at, k = [], 0, 0
    while at < len(stream):
        n = dec_sizes[k % len(dec_sizes)]
        got.append(d.update(stream[at:at + n]))
        at, k = at + n, k + 1
    assert d.finish() is None
    assert b"".join(got) == plain


def test_one_byte_at_a_time_matches_whole():
    data = payload(CHUNK + 300)
    stream = encrypt(data, piece=777)
    assert decrypt(stream, piece=1) == decrypt(stream) == data


def test_empty_updates_change_nothing():
    e = vn.BackupEncryptor(KEY)
    head = e.update(b"")
    assert len(head) == 31 and head.startswith(b"VOSBK001")
    assert e.update(b"") == b""
    stream = head + e.update(b"abc") + e.update(b"") + e.finish()
    d = vn.BackupDecryptor(KEY)
    assert d.update(b"") == b""
    assert d.update(stream) == b"abc"
    assert d.update(b"") == b""  # an ended stream takes empty input
    assert d.finish() is None


def test_two_encryptions_differ_after_the_magic():
    a, b = encrypt(b"same"), encrypt(b"same")
    assert a[:8] == b[:8] == b"VOSBK001"
    assert a[8:24] != b[8:24] and a[24:31] != b[24:31] and a[31:] != b[31:]


# ---- refusals


def test_every_truncation_is_refused():
    small = encrypt(b"ten bytes!")  # header and one 26-byte chunk
    for cut in range(len(small)):
        assert refusal(small[:cut]) in {CUT, NOT_BACKUP}, cut
    assert refusal(b"") == CUT
    assert refusal(small[:5]) == NOT_BACKUP
    # Two chunks: cut within the header, either length field, either chunk and the tags.
    big = encrypt(payload(CHUNK + 100))
    first_end = 31 + 4 + CHUNK + 16
    cuts = set(range(0, 80)) | set(range(first_end - 40, first_end + 40)) | set(range(len(big) - 40, len(big)))
    cuts |= set(range(0, len(big), 4099))
    for cut in sorted(cuts):
        d = vn.BackupDecryptor(KEY)
        got = d.update(big[:cut])
        assert got in (b"", payload(CHUNK)), cut  # only the whole first chunk may come out
        with pytest.raises(ValueError) as info:
            d.finish()
        assert str(info.value) in {CUT, NOT_BACKUP}


def test_every_flipped_bit_is_refused():
    stream = encrypt(b"ten bytes!")
    for i in range(len(stream)):
        for bit in range(8):
            changed = bytearray(stream)
            changed[i] ^= 1 << bit
            message = refusal(bytes(changed))
            if i < 8:
                assert message == NOT_BACKUP
            elif 31 <= i < 35:  # a longer length waits for bytes that never come
                assert message in {CHANGED, CUT}
            else:
                assert message == CHANGED, (i, bit)


def test_a_flipped_bit_in_a_later_chunk_releases_only_what_came_before():
    data = payload(2 * CHUNK + 10)
    stream = bytearray(encrypt(data))
    stream[31 + 4 + CHUNK + 16 + 100] ^= 0x80  # inside the second chunk
    d = vn.BackupDecryptor(KEY)
    first = d.update(bytes(stream[:31 + 4 + CHUNK + 16]))
    assert first == data[:CHUNK]
    with pytest.raises(ValueError, match=f"^{CHANGED}$"):
        d.update(bytes(stream[31 + 4 + CHUNK + 16:]))


def test_reordered_dropped_and_repeated_chunks():
    stream = encrypt(payload(3 * CHUNK))
    header, (c0, c1, c2) = stream[:31], chunks(stream)
    for body in [c1 + c0 + c2, c0 + c2, c0 + c1 + c1 + c2, c0 + c2 + c1, c1 + c2]:
        assert refusal(header + body) == CHANGED
    # Without its last chunk a stream reads fine until finish.
    d = vn.BackupDecryptor(KEY)
    assert d.update(header + c0 + c1) == payload(3 * CHUNK)[:2 * CHUNK]
    with pytest.raises(ValueError, match=rf"^the backup is incomplete \(cut short\)$"):
        d.finish()
    # A header from another backup does not fit these chunks.
    other = encrypt(payload(3 * CHUNK))
    assert refusal(other[:31] + c0 + c1 + c2) == CHANGED


def test_data_after_the_end():
    stream = encrypt(b"abc")
    d = vn.BackupDecryptor(KEY)
    with pytest.raises(ValueError, match=f"^{AFTER}$"):
        d.update(stream + b"\x00")
    d = vn.BackupDecryptor(KEY)
    assert d.update(stream) == b"abc"
    with pytest.raises(ValueError, match=f"^{AFTER}$"):
        d.update(b"x")


@pytest.mark.parametrize("length", [0, 15, 65553, 2**32 - 1])
def test_impossible_chunk_lengths(length):
    stream = encrypt(b"")
    assert refusal(stream[:31] + struct.pack(">I", length) + bytes(16)) == CHANGED


def test_wrong_key_and_wrong_magic():
    stream = encrypt(b"abc")
    assert refusal(stream, key=b"k" * 32) == CHANGED
    assert refusal(b"VOSBK002" + stream[8:]) == NOT_BACKUP
    assert refusal(stream[:30]) == NOT_BACKUP


@pytest.mark.parametrize("cls", [vn.BackupEncryptor, vn.BackupDecryptor])
@pytest.mark.parametrize("key", [b"", b"k" * 31])
def test_short_keys(cls, key):
    with pytest.raises(ValueError, match="^the backup key must be at least 32 bytes$"):
        cls(key)


def test_a_long_key_is_used_whole():
    long_key = b"k" * 32 + b"tail"
    stream = encrypt(b"abc", key=long_key)
    assert decrypt(stream, key=long_key) == b"abc"
    assert refusal(stream, key=b"k" * 32) == CHANGED


def test_a_finished_encryptor_refuses_every_call():
    e = vn.BackupEncryptor(KEY)
    e.finish()
    for call in (lambda: e.update(b"x"), e.finish, lambda: e.update(b"")):
        with pytest.raises(ValueError, match="^already finished$"):
            call()


def test_a_refused_decryptor_stays_refused():
    stream = bytearray(encrypt(b"abc"))
    stream[-1] ^= 1
    d = vn.BackupDecryptor(KEY)
    for call in (lambda: d.update(bytes(stream)), lambda: d.update(b""), d.finish):
        with pytest.raises(ValueError, match=f"^{CHANGED}$"):
            call()


# ---- the format, read and written by an independent implementation


def their_key(header: bytes, key: bytes) -> AESGCM:
    return AESGCM(HKDF(hashes.SHA256(), 32, header[8:24], b"vostrelane-backup-v1").derive(key))


def their_decrypt(stream: bytes, key: bytes) -> bytes:
    header, aead = stream[:31], their_key(stream[:31], key)
    parts = chunks(stream)
    out = []
    for i, c in enumerate(parts):
        nonce = header[24:31] + struct.pack(">I", i) + (b"\x01" if i == len(parts) - 1 else b"\x00")
        out.append(aead.decrypt(nonce, c[4:], header))
    return b"".join(out)


def their_encrypt(data: bytes, key: bytes) -> bytes:
    header = b"VOSBK001" + os.urandom(23)
    aead = their_key(header, key)
    pieces = [data[i:i + CHUNK] for i in range(0, len(data), CHUNK)] or [b""]
    out = [header]
    for i, p in enumerate(pieces):
        nonce = header[24:31] + struct.pack(">I", i) + (b"\x01" if i == len(pieces) - 1 else b"\x00")
        sealed = aead.encrypt(nonce, p, header)
        out.append(struct.pack(">I", len(sealed)) + sealed)
    return b"".join(out)


@pytest.mark.parametrize("size", [0, 5, CHUNK, CHUNK + 1, 2 * CHUNK + 7])
def test_format_agrees_with_cryptography(size):
    data = payload(size)
    assert their_decrypt(encrypt(data, piece=4096), KEY) == data
    assert decrypt(their_encrypt(data, KEY), piece=5000) == data


@pytest.mark.parametrize(
    ("call", "param"),
    [
        (lambda: vn.BackupEncryptor(bytearray(32)), "key"),
        (lambda: vn.BackupDecryptor("k" * 32), "key"),
        (lambda: vn.BackupEncryptor(KEY).update(memoryview(b"x")), "data"),
        (lambda: vn.BackupDecryptor(KEY).update(bytearray(b"x")), "data"),
    ],
)
def test_argument_types(call, param):
    with pytest.raises(TypeError) as info:
        call()
    assert f"while processing '{param}'" in info.value.__notes__


def test_pieces_the_caller_drops_stay_valid_while_held():
    # Both sides hold on to the tail of the last piece instead of copying it;
    # the piece must stay alive (and is let go) whatever the caller does.
    e = vn.BackupEncryptor(KEY)
    out = [e.update(bytes([i]) * CHUNK) for i in range(3)]  # each piece is dropped right after its call
    out.append(e.finish())
    stream = b"".join(out)
    d = vn.BackupDecryptor(KEY)
    got = [d.update(bytes(stream[i:i + 5000])) for i in range(0, len(stream), 5000)]
    assert d.finish() is None
    assert b"".join(got) == b"".join(bytes([i]) * CHUNK for i in range(3))

    piece = bytes(CHUNK)
    e = vn.BackupEncryptor(KEY)
    before = sys.getrefcount(piece)
    e.update(piece)
    assert sys.getrefcount(piece) == before + 1  # held
    e.update(b"x")
    assert sys.getrefcount(piece) == before  # let go once copied or used
    e.finish()
