"""Signatures and docstrings of the envelope, backup, attachment, one-time-code,
QR and canonical-JSON entry points."""
from __future__ import annotations

import inspect

import pytest

import vostrelane_native as vn


@pytest.mark.parametrize(
    ("name", "signature", "description"),
    [
        ("envelope_keypair", "()", "A new P-256 key pair: (private, public), base64url."),
        ("envelope_public_of", "(private)", None),
        ("envelope_seal", "(receiver, plaintext, aad)", "Seal to a public key, bound to `aad`."),
        ("envelope_open", "(private, sealed, aad)", None),
        ("envelope_sign", "(private, payload_type, payload)", "DSSE signature: (payload, sig), standard base64."),
        ("envelope_verify", "(public, payload_type, payload_b64, sig_b64)",
         "Verify a DSSE signature; the payload's bytes, or ValueError."),
        ("files_seal", "(data, secret)", None),
        ("files_open", "(sealed, secret)", None),
        ("totp_new_secret", "()", None),
        ("totp_verify", "(secret, code, unix_time, last_step=None)", None),
        ("totp_code", "(secret, unix_time)", None),
        ("totp_uri", "(secret, issuer, account)", None),
        ("qr_svg", "(text)", None),
        ("jcs_canonicalize", "(text)", "RFC 8785 (JCS): the canonical form of a JSON text, the exact bytes ZIR hashes "
                                       "and signs (docs/ZIR-SPEC.md)."),
    ],
)
def test_function_signatures_and_descriptions(name, signature, description):
    fn = getattr(vn, name)
    assert str(inspect.signature(fn)) == signature
    assert fn.__doc__ == description


@pytest.mark.parametrize(
    ("cls", "description"),
    [
        (vn.BackupEncryptor, "Encrypts a backup as it is made: `update(bytes) -> bytes`, then `finish() -> bytes`."),
        (vn.BackupDecryptor, "Decrypts a backup as it is read; `finish()` refuses one that was cut short."),
    ],
)
def test_classes(cls, description):
    assert cls.__doc__ == description
    assert str(inspect.signature(cls)) == "(key)"
    assert cls.__module__ == "vostrelane_native"
    assert str(inspect.signature(cls.update)) == "(self, /, data)"
    assert str(inspect.signature(cls.finish)) == "(self, /)"
    assert cls.update.__doc__ is None and cls.finish.__doc__ is None
    assert cls.update.__text_signature__ == "($self, data)"
    with pytest.raises(TypeError):
        cls.new_attribute = 1  # an immutable type


def test_keyword_arguments():
    private, public = vn.envelope_keypair()
    sealed = vn.envelope_seal(receiver=public, plaintext=b"p", aad=b"a")
    assert vn.envelope_open(private=private, sealed=sealed, aad=b"a") == b"p"
    assert vn.totp_verify(secret="A" * 16, code="000000", unix_time=0, last_step=None) in (None, 0, 1)
    assert vn.BackupDecryptor(key=b"k" * 32).update(data=b"") == b""
    with pytest.raises(TypeError, match="missing required argument 'aad'"):
        vn.envelope_seal(public, b"p")
    with pytest.raises(TypeError):
        vn.envelope_keypair(1)
