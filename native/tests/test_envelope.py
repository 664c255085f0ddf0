"""P-256 key pairs, sealed secrets and DSSE signatures, against `cryptography`."""
from __future__ import annotations

import base64

import pytest
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.asymmetric.utils import decode_dss_signature, encode_dss_signature
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

import vostrelane_native as vn

N = 0xFFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551
P = 0xFFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF


def b64url(data: bytes) -> str:
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def unb64url(text: str) -> bytes:
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def their_key(private_text: str) -> ec.EllipticCurvePrivateKey:
    return ec.derive_private_key(int.from_bytes(unb64url(private_text), "big"), ec.SECP256R1())


def point_of(key: ec.EllipticCurvePublicKey) -> bytes:
    return key.public_bytes(serialization.Encoding.X962, serialization.PublicFormat.UncompressedPoint)


def pae(payload_type: str, payload: bytes) -> bytes:
    t = payload_type.encode()
    return b"DSSEv1 %d %s %d %s" % (len(t), t, len(payload), payload)


def rs(der: bytes) -> bytes:
    r, s = decode_dss_signature(der)
    return r.to_bytes(32, "big") + s.to_bytes(32, "big")


def der(signature: bytes) -> bytes:
    return encode_dss_signature(int.from_bytes(signature[:32], "big"), int.from_bytes(signature[32:], "big"))


@pytest.fixture(scope="module")
def pair():
    return vn.envelope_keypair()


# ---- keys


def test_keypair_texts_and_public_of(pair):
    private, public = pair
    assert (len(private), len(public)) == (43, 87)
    assert vn.envelope_public_of(private) == public
    assert unb64url(public) == point_of(their_key(private).public_key())
    assert vn.envelope_keypair() != pair


@pytest.mark.parametrize("decorate", [lambda k: k + "=", lambda k: f"  {k}==\n", lambda k: f"\t{k}", lambda k: f"\u00a0{k}\u3000"])
def test_key_texts_are_trimmed(pair, decorate):
    private, public = pair
    assert vn.envelope_public_of(decorate(private)) == public
    sealed = vn.envelope_seal(decorate(public), b"x", b"")
    assert vn.envelope_open(decorate(private), sealed, b"") == b"x"


def test_a_short_private_key_is_left_padded():
    scalar = (12345).to_bytes(24, "big")  # the shortest accepted length
    expected = point_of(ec.derive_private_key(12345, ec.SECP256R1()).public_key())
    assert vn.envelope_public_of(b64url(scalar)) == b64url(expected)


@pytest.mark.parametrize(
    ("text", "message"),
    [
        ("+" + "A" * 42, "not base64url"),
        ("/" + "A" * 42, "not base64url"),
        ("A" * 41 + "=B", "not base64url"),   # "=" inside
        ("A" * 42 + "B", "not base64url"),    # non-zero unused bits
        ("A" * 41, "not base64url"),          # impossible length (41 % 4 == 1)
        (b64url(bytes(23)[:-1] + b"\x01"), "not a P-256 private key"),  # 23 bytes
        (b64url(bytes(33)), "not a P-256 private key"),
        (b64url(bytes(32)), "not a P-256 private key"),
        (b64url(N.to_bytes(32, "big")), "not a P-256 private key"),
        (b64url((N + 1).to_bytes(32, "big")), "not a P-256 private key"),
        (b64url(b"\xff" * 32), "not a P-256 private key"),
    ],
)
def test_bad_private_keys(text, message):
    for call in (lambda: vn.envelope_public_of(text), lambda: vn.envelope_sign(text, "t", b""),
                 lambda: vn.envelope_open(text, b"\x01" + bytes(93), b"")):
        with pytest.raises(ValueError) as info:
            call()
        assert str(info.value) == message


def test_largest_private_key_is_accepted():
    public = vn.envelope_public_of(b64url((N - 1).to_bytes(32, "big")))
    assert public == b64url(point_of(ec.derive_private_key(N - 1, ec.SECP256R1()).public_key()))


def _public_variants(public: str):
    point = unb64url(public)
    x, y = point[1:33], point[33:]
    return [
        (b64url(point[:64]), "not an uncompressed P-256 public key"),
        (b64url(b"\x02" + point[1:]), "not an uncompressed P-256 public key"),
        (b64url(b"\x02" + x), "not an uncompressed P-256 public key"),   # compressed form
        (b64url(point[:-1] + bytes([point[-1] ^ 1])), "not a point on P-256"),
        (b64url(b"\x04" + bytes(64)), "not a point on P-256"),
        (b64url(b"\x04" + P.to_bytes(32, "big") + y), "not a point on P-256"),  # x not below the prime
        ("*" * 87, "not base64url"),
    ]


def test_bad_public_keys(pair):
    _, public = pair
    for text, message in _public_variants(public):
        for call in (lambda: vn.envelope_seal(text, b"", b""), lambda: vn.envelope_verify(text, "t", "", "")):
            with pytest.raises(ValueError) as info:
                call()
            assert str(info.value) == message, text


# ---- sealing


def test_seal_empty_and_open_with_binding(pair):
    private, public = pair
    sealed = vn.envelope_seal(public, b"", b"ctx")
    assert len(sealed) == 94 and sealed[:2] == b"\x01\x04"
    assert vn.envelope_open(private, sealed, b"ctx") == b""
    with pytest.raises(ValueError, match="^cannot open: wrong key, a different binding, or changed$"):
        vn.envelope_open(private, sealed, b"other")
    with pytest.raises(ValueError, match="^cannot open"):
        vn.envelope_open(vn.envelope_keypair()[0], sealed, b"ctx")


def test_every_changed_byte_refuses(pair):
    private, public = pair
    sealed = vn.envelope_seal(public, b"secret", b"ctx")
    for i in range(1, len(sealed)):
        changed = bytearray(sealed)
        changed[i] ^= 0x01
        with pytest.raises(ValueError) as info:
            vn.envelope_open(private, bytes(changed), b"ctx")
        expected = {"the sealed key is not on P-256", "cannot open: wrong key, a different binding, or changed"}
        assert str(info.value) in (expected if i < 66 else {"cannot open: wrong key, a different binding, or changed"})
    assert vn.envelope_seal(public, b"secret", b"ctx") != sealed  # fresh ephemeral key and nonce


@pytest.mark.parametrize("sealed", [b"\x01" + bytes(92), b"\x02" + bytes(100), b""])
def test_not_a_sealed_secret_is_checked_before_the_key(sealed):
    with pytest.raises(ValueError, match="^not a sealed secret this build can open$"):
        vn.envelope_open("not a key", sealed, b"")


def test_an_ephemeral_key_off_the_curve(pair):
    private, public = pair
    sealed = bytearray(vn.envelope_seal(public, b"x", b""))
    sealed[1:66] = b"\x04" + bytes(64)
    with pytest.raises(ValueError, match="^the sealed key is not on P-256$"):
        vn.envelope_open(private, bytes(sealed), b"")


def their_open(private_key: ec.EllipticCurvePrivateKey, sealed: bytes, aad: bytes) -> bytes:
    ephemeral = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), sealed[1:66])
    z = private_key.exchange(ec.ECDH(), ephemeral)
    key = HKDF(hashes.SHA256(), 32, sealed[1:66] + point_of(private_key.public_key()), b"vostrelane seal v1").derive(z)
    return AESGCM(key).decrypt(sealed[66:78], sealed[78:], aad)


def their_seal(receiver: ec.EllipticCurvePublicKey, plaintext: bytes, aad: bytes, nonce: bytes) -> bytes:
    ephemeral = ec.generate_private_key(ec.SECP256R1())
    e_point = point_of(ephemeral.public_key())
    z = ephemeral.exchange(ec.ECDH(), receiver)
    key = HKDF(hashes.SHA256(), 32, e_point + point_of(receiver), b"vostrelane seal v1").derive(z)
    return b"\x01" + e_point + nonce + AESGCM(key).encrypt(nonce, plaintext, aad)


@pytest.mark.parametrize("size", [0, 1, 31, 1000, 70000])
def test_sealing_agrees_with_cryptography(pair, size):
    private, public = pair
    plaintext = bytes(range(256)) * (size // 256) + bytes(size % 256)
    sealed = vn.envelope_seal(public, plaintext, b"binding")
    assert len(sealed) == 94 + size
    assert their_open(their_key(private), sealed, b"binding") == plaintext
    theirs = their_seal(their_key(private).public_key(), plaintext, b"binding", b"n" * 12)
    assert vn.envelope_open(private, theirs, b"binding") == plaintext


# ---- DSSE


def test_sign_is_deterministic_and_matches_rfc6979_in_cryptography(pair):
    private, public = pair
    payload = b'{"statement": 1}'
    p64, s64 = vn.envelope_sign(private, "application/vnd.in-toto+json", payload)
    assert (p64, s64) == vn.envelope_sign(private, "application/vnd.in-toto+json", payload)
    assert base64.b64decode(p64, validate=True) == payload
    signature = base64.b64decode(s64, validate=True)
    theirs = their_key(private).sign(pae("application/vnd.in-toto+json", payload),
                                     ec.ECDSA(hashes.SHA256(), deterministic_signing=True))
    assert signature == rs(theirs)
    their_key(private).public_key().verify(der(signature), pae("application/vnd.in-toto+json", payload),
                                           ec.ECDSA(hashes.SHA256()))
    assert vn.envelope_verify(public, "application/vnd.in-toto+json", p64, s64) == payload


@pytest.mark.parametrize("payload", [b"", b"x", bytes(range(256)) * 40])
def test_verify_accepts_signatures_made_by_cryptography(pair, payload):
    private, public = pair
    for payload_type in ["t", "", "тип"]:  # an empty type may be verified, not signed
        signature = rs(their_key(private).sign(pae(payload_type, payload), ec.ECDSA(hashes.SHA256())))
        got = vn.envelope_verify(public, payload_type, base64.b64encode(payload).decode(),
                                 base64.b64encode(signature).decode())
        assert got == payload


def test_s_is_not_normalised(pair):
    # (r, n - s) is as valid as (r, s): the verifier takes both.
    private, public = pair
    p64, s64 = vn.envelope_sign(private, "t", b"p")
    sig = base64.b64decode(s64)
    flipped = sig[:32] + (N - int.from_bytes(sig[32:], "big")).to_bytes(32, "big")
    assert vn.envelope_verify(public, "t", p64, base64.b64encode(flipped).decode()) == b"p"


def test_empty_payload_type_refused_before_the_key():
    with pytest.raises(ValueError, match="^a payload type is required$"):
        vn.envelope_sign("not a key", "", b"x")


def test_verify_trims_white_space_around_the_texts(pair):
    private, public = pair
    p64, s64 = vn.envelope_sign(private, "t", b"payload")
    assert vn.envelope_verify(f" {public}\n", "t", f"\t{p64} ", f"\n{s64}\n") == b"payload"


def _verify_failures(p64: str, s64: str):
    sig = base64.b64decode(s64)
    b64 = lambda raw: base64.b64encode(raw).decode()  # noqa: E731
    return [
        ("b", p64, s64, "the signature does not verify: refused"),
        ("t", b64(b"other"), s64, "the signature does not verify: refused"),
        ("t", p64, b64(sig[:31] + bytes([sig[31] ^ 1]) + sig[32:]), "the signature does not verify: refused"),
        ("t", p64.rstrip("="), s64, "the payload is not base64"),
        ("t", "cGF5bG9hZA=", s64, "the payload is not base64"),
        ("t", "-_-_", s64, "the payload is not base64"),
        ("t", p64, s64.rstrip("="), "the signature is not base64"),
        ("t", p64, b64(sig[:63]), "not a P-256 signature"),
        ("t", p64, b64(sig + b"\x00"), "not a P-256 signature"),
        ("t", p64, b64(bytes(32) + sig[32:]), "not a P-256 signature"),
        ("t", p64, b64(sig[:32] + bytes(32)), "not a P-256 signature"),
        ("t", p64, b64(N.to_bytes(32, "big") + sig[32:]), "not a P-256 signature"),
        ("t", p64, b64(sig[:32] + N.to_bytes(32, "big")), "not a P-256 signature"),
    ]


def test_verify_failures(pair):
    private, public = pair
    p64, s64 = vn.envelope_sign(private, "t", b"payload")
    assert s64.endswith("=")  # 64 bytes always pad with one "="
    for payload_type, p, s, message in _verify_failures(p64, s64):
        with pytest.raises(ValueError) as info:
            vn.envelope_verify(public, payload_type, p, s)
        assert str(info.value) == message, (payload_type, p, s)
    with pytest.raises(ValueError, match="^the signature does not verify: refused$"):
        vn.envelope_verify(vn.envelope_keypair()[1], "t", p64, s64)


@pytest.mark.parametrize(
    ("call", "param"),
    [
        (lambda: vn.envelope_seal("k", bytearray(b"x"), b""), "plaintext"),
        (lambda: vn.envelope_seal("k", b"x", "ctx"), "aad"),
        (lambda: vn.envelope_open(b"k", b"x", b""), "private"),
        (lambda: vn.envelope_sign("k", "t", "payload"), "payload"),
        (lambda: vn.envelope_verify("k", "t", b"cA==", "x"), "payload_b64"),
    ],
)
def test_argument_types(call, param):
    with pytest.raises(TypeError) as info:
        call()
    assert f"while processing '{param}'" in info.value.__notes__
