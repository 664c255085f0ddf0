"""A lean HTTP/1.1 load client for the benchmarks: kept-alive connections, each sending
one request after the other, so that the client costs the shared cores little. Also
the processor time a server process has used, to give figures per core."""
from __future__ import annotations

import asyncio
import os
import time


def cpu_seconds(pid: int) -> float:
    """User and system time of a process and its threads so far."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


async def _client(port: int, request: bytes, until: float, statuses: list[int]) -> None:
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    try:
        while time.perf_counter() < until:
            writer.write(request)
            head = await reader.readuntil(b"\r\n\r\n")
            status = int(head.split(b" ", 2)[1])
            length = 0
            for line in head.split(b"\r\n")[1:]:
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"content-length":
                    length = int(value)
            await reader.readexactly(length)
            statuses.append(status)
            if b"connection: close" in head.lower():
                break
    finally:
        writer.close()


def post_request(port: int, path: str, body: bytes, headers: dict[str, str]) -> bytes:
    lines = [f"POST {path} HTTP/1.1", f"Host: 127.0.0.1:{port}", "Content-Type: application/json",
             f"Content-Length: {len(body)}", *(f"{k}: {v}" for k, v in headers.items())]
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body


def run(port: int, request: bytes, clients: int, seconds: float) -> list[int]:
    """The statuses of every request answered in `seconds` by `clients` connections."""
    statuses: list[int] = []

    async def main() -> None:
        until = time.perf_counter() + seconds
        await asyncio.gather(*(_client(port, request, until, statuses) for _ in range(clients)))

    asyncio.run(main())
    return statuses
