"""The backup stream: BackupEncryptor and BackupDecryptor on 256 MB (--mb to
change) in 64 KiB pieces, against `openssl speed -evp aes-256-gcm` at 64 KiB
blocks and against `cryptography`'s AESGCM doing the same chunks from Python.

Memory stays small: the plaintext is a pool of 16 pieces fed over and over,
and decryption reads one 4 MB stream many times over. Each figure is the
best of three rounds, ours and the peers' interleaved, so that a busy
machine slows all of them alike.

Times are the process's CPU time (as openssl speed counts), so other work on a
shared machine disturbs the figures less."""
from __future__ import annotations

import argparse
import os
import re
import shutil
import struct
import subprocess
import time

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

import vostrelane_native as vn

PIECE = 65536
KEY = os.urandom(32)
POOL = [os.urandom(PIECE) for _ in range(16)]


def openssl_bytes_per_second() -> float | None:
    openssl = shutil.which("openssl")
    if not openssl:
        return None
    out = subprocess.run([openssl, "speed", "-evp", "aes-256-gcm", "-bytes", str(PIECE), "-seconds", "1"],
                         capture_output=True, text=True, check=True).stdout
    match = re.search(r"^AES-256-GCM\s+([\d.]+)k", out, re.MULTILINE)
    return float(match.group(1)) * 1000 if match else None


def encrypt_ours(pieces: int) -> float:
    began = time.process_time()
    e = vn.BackupEncryptor(KEY)
    for i in range(pieces):
        e.update(POOL[i & 15])
    e.finish()
    return time.process_time() - began


def encrypt_theirs(pieces: int) -> float:
    """The same stream, chunk by chunk, from Python."""
    began = time.process_time()
    header = b"VOSBK001" + os.urandom(23)
    aead = AESGCM(HKDF(hashes.SHA256(), 32, header[8:24], b"vostrelane-backup-v1").derive(KEY))
    prefix = header[24:31]
    for i in range(pieces):
        sealed = aead.encrypt(prefix + struct.pack(">IB", i, i == pieces - 1), POOL[i & 15], header)
        struct.pack(">I", len(sealed)) + sealed
    return time.process_time() - began


def stream_pieces(megabytes: int) -> list[bytes]:
    e = vn.BackupEncryptor(KEY)
    stream = b"".join([e.update(POOL[i & 15]) for i in range(megabytes * 16)] + [e.finish()])
    return [stream[i:i + PIECE] for i in range(0, len(stream), PIECE)]


def decrypt_ours(pieces: list[bytes], times: int) -> float:
    began = time.process_time()
    for _ in range(times):
        d = vn.BackupDecryptor(KEY)
        for p in pieces:
            d.update(p)
        d.finish()
    return time.process_time() - began


def decrypt_theirs(stream_chunks: list[tuple[bytes, bytes]], header: bytes, times: int) -> float:
    began = time.process_time()
    aead = AESGCM(HKDF(hashes.SHA256(), 32, header[8:24], b"vostrelane-backup-v1").derive(KEY))
    for _ in range(times):
        for nonce, sealed in stream_chunks:
            aead.decrypt(nonce, sealed, header)
    return time.process_time() - began


def chunks_of(pieces: list[bytes]) -> tuple[bytes, list[tuple[bytes, bytes]]]:
    stream = b"".join(pieces)
    header, at, out = stream[:31], 31, []
    while at < len(stream):
        (length,) = struct.unpack(">I", stream[at:at + 4])
        out.append((len(out), stream[at + 4:at + 4 + length]))
        at += 4 + length
    last = len(out) - 1
    return header, [(header[24:31] + struct.pack(">IB", i, i == last), c) for i, c in out]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--mb", type=int, default=256, help="megabytes processed each way (default 256)")
    args = parser.parse_args()
    total = args.mb * 1024 * 1024
    pieces = total // PIECE

    held = min(args.mb, 4)
    stream = stream_pieces(held)
    times = max(1, args.mb // held)
    header, their_chunks = chunks_of(stream)
    dec_bytes = held * 1024 * 1024 * times
    enc = enc_peer = dec = dec_peer = float("inf")
    speeds = []
    for _ in range(3):
        speeds.append(openssl_bytes_per_second() or 0)
        enc, enc_peer = min(enc, encrypt_ours(pieces)), min(enc_peer, encrypt_theirs(pieces))
        dec, dec_peer = min(dec, decrypt_ours(stream, times)), min(dec_peer, decrypt_theirs(their_chunks, header, times))
    speed = max(speeds) or None

    def rate(nbytes: float, seconds: float) -> str:
        return f"{nbytes / seconds / 1e6:.0f} MB/s"

    openssl = f"openssl speed at 64 KiB: {speed / 1e6:.0f} MB/s" if speed else "openssl speed: not available"
    print(f"{openssl}")
    for name, ours, nbytes, peer in [("BackupEncryptor", enc, total, enc_peer), ("BackupDecryptor", dec, dec_bytes, dec_peer)]:
        ours_rate = nbytes / ours
        vs_openssl = f"{ours_rate / speed:.2f} of openssl speed (goal 0.8)" if speed else "no openssl figure"
        print(f"{name} on {nbytes >> 20} MB in 64 KiB pieces: {rate(nbytes, ours)}, {vs_openssl}; "
              f"cryptography AESGCM per chunk: {rate(nbytes, peer)}, ratio {peer / ours:.2f}x (peer time / ours; goal 1x)")


if __name__ == "__main__":
    main()
