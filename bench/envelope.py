"""DSSE signatures: envelope_sign and envelope_verify against `cryptography`
doing the same job from Python (the pre-authentication encoding, ECDSA P-256
over SHA-256, r‖s and standard base64). Two peers are timed: one that reads
the key text on every call, as the module does, and one that holds a loaded
key object.

Times are the process's CPU time (as openssl speed counts), so other work on a
shared machine disturbs the figures less."""
from __future__ import annotations

import argparse
import base64
import time

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.asymmetric.utils import decode_dss_signature, encode_dss_signature

import vostrelane_native as vn

PAYLOAD_TYPE = "application/vnd.in-toto+json"
PAYLOAD = b'{"_type":"https://in-toto.io/Statement/v1","subject":[{"name":"backup","digest":{"sha256":"00"}}]}' * 4
SHA256 = ec.ECDSA(hashes.SHA256())


def pae(payload_type: str, payload: bytes) -> bytes:
    t = payload_type.encode()
    return b"DSSEv1 %d %s %d %s" % (len(t), t, len(payload), payload)


def unb64url(text: str) -> bytes:
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def their_sign(key: ec.EllipticCurvePrivateKey, payload: bytes) -> tuple[str, str]:
    r, s = decode_dss_signature(key.sign(pae(PAYLOAD_TYPE, payload), SHA256))
    return base64.b64encode(payload).decode(), base64.b64encode(r.to_bytes(32, "big") + s.to_bytes(32, "big")).decode()


def their_verify(key: ec.EllipticCurvePublicKey, payload_b64: str, sig_b64: str) -> bytes:
    payload, sig = base64.b64decode(payload_b64, validate=True), base64.b64decode(sig_b64, validate=True)
    key.verify(encode_dss_signature(int.from_bytes(sig[:32], "big"), int.from_bytes(sig[32:], "big")),
               pae(PAYLOAD_TYPE, payload), SHA256)
    return payload


def per_call(fns, calls: int) -> list[float]:
    """Best time per call of each function, rounds interleaved so that a busy machine slows all alike."""
    best = [float("inf")] * len(fns)
    for _ in range(5):
        for k, fn in enumerate(fns):
            began = time.process_time()
            for _ in range(calls):
                fn()
            best[k] = min(best[k], (time.process_time() - began) / calls)
    return best


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--calls", type=int, default=1000, help="calls per round (default 1000)")
    args = parser.parse_args()
    private, public = vn.envelope_keypair()
    key = ec.derive_private_key(int.from_bytes(unb64url(private), "big"), ec.SECP256R1())
    pub = key.public_key()
    p64, s64 = vn.envelope_sign(private, PAYLOAD_TYPE, PAYLOAD)

    def load_private():
        return ec.derive_private_key(int.from_bytes(unb64url(private), "big"), ec.SECP256R1())

    def load_public():
        return ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), unb64url(public))

    n = args.calls
    rows = [
        ("envelope_sign", *per_call([lambda: vn.envelope_sign(private, PAYLOAD_TYPE, PAYLOAD),
                                     lambda: their_sign(load_private(), PAYLOAD), lambda: their_sign(key, PAYLOAD)], n)),
        ("envelope_verify", *per_call([lambda: vn.envelope_verify(public, PAYLOAD_TYPE, p64, s64),
                                       lambda: their_verify(load_public(), p64, s64),
                                       lambda: their_verify(pub, p64, s64)], n)),
    ]
    for name, ours, from_text, loaded in rows:
        print(f"{name}: {ours * 1e6:.1f} µs; cryptography from the key text: {from_text * 1e6:.1f} µs "
              f"(ratio {from_text / ours:.2f}x), with a loaded key: {loaded * 1e6:.1f} µs "
              f"(ratio {loaded / ours:.2f}x) (peer time / ours; goal 1x)")


if __name__ == "__main__":
    main()
