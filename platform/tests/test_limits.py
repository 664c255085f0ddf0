"""What a request may bring: bodies, uploads and JSON nesting are refused
before they are read whole, and headers are bounded by the server."""
from __future__ import annotations

import json
import socket

import pytest

from app import limits

MiB = 1024 * 1024


def deep(levels: int) -> bytes:
    return b"[" * levels + b"]" * levels


@pytest.mark.parametrize(
    ("content_type", "size", "status"),
    [
        ("application/json", 20 * MiB, 413),  # a 20 MB sign-in is not read
        ("application/json", MiB + 1, 413),
        ("multipart/form-data; boundary=x", 10_000_001, 413),
        ("application/octet-stream", 11 * MiB, 413),
    ],
)
def test_an_announced_oversized_body_is_refused_unread(client, content_type, size, status):
    sent = 0

    def body():
        nonlocal sent
        for _ in range(size // 65536 + 1):
            sent += 65536
            yield b" " * 65536

    r = client.post("/api/auth/sign-in", content=body(), headers={"content-type": content_type, "content-length": str(size)})
    assert r.status_code == status
    assert r.json()["detail"]["code"] == "too_large"


def test_a_body_without_a_length_is_cut_off_at_the_limit(client):
    chunks = (b"x" * 65536 for _ in range(64))  # 4 MiB, streamed without a length
    r = client.post("/api/auth/sign-in", content=chunks, headers={"content-type": "application/json"})
    assert r.status_code == 413 and "1 MiB" in r.json()["detail"]["message"]


def test_bodies_within_the_limits_reach_their_route(client):
    padded = json.dumps({"username": "nobody@isp.example", "password": "x" * (MiB // 2)})
    assert client.post("/api/auth/sign-in", content=padded, headers={"content-type": "application/json"}).status_code == 401
    # A 5 MB upload passes the limits (no route takes it here).
    upload = client.post("/api/nowhere", content=b"\0" * 5_000_000, headers={"content-type": "application/octet-stream"})
    assert upload.status_code in (404, 405)


@pytest.mark.parametrize(
    ("body", "refused"),
    [
        (deep(64), False),
        (deep(65), True),
        (b'{"a":' * 65 + b"1" + b"}" * 65, True),
        (b'["' + b"[" * 500 + b'"]', False),  # brackets inside a string do not nest
        (b'["\\"' + b"[" * 500 + b'"]', False),  # nor after an escaped quote
    ],
)
def test_json_nested_deeper_than_64_levels_is_refused(client, body, refused):
    r = client.post("/api/auth/sign-in", content=body, headers={"content-type": "application/json"})
    if refused:
        assert r.status_code == 422 and r.json()["detail"]["code"] == "too_deep"
    else:
        assert r.status_code in (401, 422) and r.json()["detail"].get("code") != "too_deep"


def test_the_depth_count_matches_the_parsers_view():
    assert limits.json_depth(b"[[],[[{}]]]") == 4
    assert limits.json_depth(b'{"[": "]]]]"}') == 1
    assert limits.json_depth(b"") == 0


def test_the_server_refuses_headers_beyond_its_limit(platform_process):
    p = platform_process()
    p.wait_healthy()
    with socket.create_connection(("127.0.0.1", p.port), timeout=5) as s:
        s.sendall(b"GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + b"a" * 32768 + b"\r\n\r\n")
        answer = s.recv(4096)
    assert answer.startswith(b"HTTP/1.1 431 ")
    assert '"status":"ok"' in p.wait_healthy().text
