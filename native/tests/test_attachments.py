"""Sealed attachments, against an implementation on `cryptography`."""
from __future__ import annotations

import pytest
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

import vostrelane_native as vn

SECRET = "vault-secret-0123456789"
CHANGED = "the attachment was changed, or the key is wrong"


def their_aead(header: bytes, secret: str) -> AESGCM:
    return AESGCM(HKDF(hashes.SHA256(), 32, header[8:24], b"vostrelane attachment v1").derive(secret.encode()))


def test_empty_data():
    sealed = vn.files_seal(b"", SECRET)
    assert len(sealed) == 52 and sealed.startswith(b"VOSAT001")
    assert vn.files_open(sealed, SECRET) == b""


@pytest.mark.parametrize("size", [1, 100, 1 << 20])
def test_round_trip_and_format(size):
    data = bytes(range(256)) * (size // 256) + b"x" * (size % 256)
    sealed = vn.files_seal(data, SECRET)
    assert len(sealed) == size + 52
    assert vn.files_open(sealed, SECRET) == data
    header = sealed[:36]
    assert their_aead(header, SECRET).decrypt(sealed[24:36], sealed[36:], header) == data
    mine = b"VOSAT001" + b"s" * 16 + b"n" * 12
    assert vn.files_open(mine + their_aead(mine, SECRET).encrypt(mine[24:36], data, mine), SECRET) == data


def test_two_seals_differ_after_the_magic():
    a, b = vn.files_seal(b"same", SECRET), vn.files_seal(b"same", SECRET)
    assert a[:8] == b[:8] and a[8:24] != b[8:24] and a[24:36] != b[24:36]


@pytest.mark.parametrize("sealed", [b"VOSAT001" + bytes(43), b"VOSAT002" + bytes(60), b""])
@pytest.mark.parametrize("secret", [SECRET, "", "short"])
def test_not_a_sealed_attachment_whatever_the_secret(sealed, secret):
    with pytest.raises(ValueError, match="^not a sealed attachment$"):
        vn.files_open(sealed, secret)


@pytest.mark.parametrize(
    ("secret", "enough"),
    [("a" * 15, False), ("a" * 16, True), ("€" * 5, False), ("€" * 6, True), ("", False)],  # € is 3 bytes
)
def test_vault_key_length_counts_utf8_bytes(secret, enough):
    if enough:
        assert vn.files_open(vn.files_seal(b"x", secret), secret) == b"x"
        return
    with pytest.raises(ValueError, match="^the vault key is not set$"):
        vn.files_seal(b"x", secret)
    with pytest.raises(ValueError, match="^the vault key is not set$"):
        vn.files_open(vn.files_seal(b"x", SECRET), secret)


def test_every_changed_byte_after_the_magic_refuses():
    sealed = vn.files_seal(b"attachment", SECRET)
    for i in range(8, len(sealed)):
        changed = bytearray(sealed)
        changed[i] ^= 0x20
        with pytest.raises(ValueError, match=f"^{CHANGED}$"):
            vn.files_open(bytes(changed), SECRET)
    with pytest.raises(ValueError, match=f"^{CHANGED}$"):
        vn.files_open(sealed, SECRET + "!")
    with pytest.raises(ValueError, match="^not a sealed attachment$"):
        vn.files_open(b"X" + sealed[1:], SECRET)


@pytest.mark.parametrize(
    ("call", "param"),
    [
        (lambda: vn.files_seal(bytearray(b"x"), SECRET), "data"),
        (lambda: vn.files_seal(b"x", SECRET.encode()), "secret"),
        (lambda: vn.files_open("sealed", SECRET), "sealed"),
    ],
)
def test_argument_types(call, param):
    with pytest.raises(TypeError) as info:
        call()
    assert f"while processing '{param}'" in info.value.__notes__
