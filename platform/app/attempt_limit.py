"""Guessable attempts (passwords, email codes, setup codes, probes for taken
addresses) are counted under keys, and refused beyond a limit in a window.

An attempt is reserved before it is evaluated, in the same write transaction
that counts, so concurrent guesses cannot slip past the limit; an attempt that
succeeded is given back. Keys name what is guessed at (an account, an address),
so one client's noise cannot lock another person out of their own account."""
from __future__ import annotations

import sqlite3
from collections.abc import Sequence
from dataclasses import dataclass

from app import clock, names

WINDOW_SECONDS = 15 * 60
# Attempts are kept as long as the longest window needs them.
LONGEST_WINDOW_SECONDS = 60 * 60
# Keys are kept with every attempt: a name of a megabyte must not be.
KEY_LENGTH = 300


@dataclass(frozen=True)
class Limit:
    key: str
    most: int
    window: int = WINDOW_SECONDS


def account(username: str) -> Limit:
    """Password guesses at one account, by sign-in or by confirming it is you."""
    return Limit(f"name:{names.email_key(username)[:KEY_LENGTH]}", 5)


def email_code(email: str) -> Limit:
    """Guesses at the codes mailed to one address, across every code sent."""
    return Limit(f"code:{names.email_key(email)[:KEY_LENGTH]}", 5)


def email_start(email: str) -> Limit:
    return Limit(f"start:{names.email_key(email)[:KEY_LENGTH]}", 3)


def second_factor(username: str) -> Limit:
    """Guesses at an account's authenticator and recovery codes, wherever they are typed."""
    return Limit(f"otp:{names.email_key(username)[:KEY_LENGTH]}", 5)


def recovery_mail(email: str) -> Limit:
    """Recovery codes mailed to one address: a few an hour."""
    return Limit(f"recover-mail:{names.email_key(email)[:KEY_LENGTH]}", 3, 60 * 60)


def client(kind: str, address: str | None, most: int) -> list[Limit]:
    """For what has no account behind it: a limit per client address."""
    return [Limit(f"{kind}-from:{address}", most)] if address else []


def reached(conn: sqlite3.Connection, limits: Sequence[Limit]) -> bool:
    """Whether any limit is used up. Inside the caller's write transaction, with `record`."""
    conn.execute("DELETE FROM sign_in_failures WHERE at < ?", (clock.seconds() - LONGEST_WINDOW_SECONDS,))
    return any(used_up(conn, limit) for limit in limits)


def used_up(conn: sqlite3.Connection, limit: Limit) -> bool:
    """Whether the limit is reached now; reads only (a locked account is this on its name)."""
    (count,) = conn.execute(
        "SELECT count(*) FROM sign_in_failures WHERE key = ? AND at >= ?", (limit.key, clock.seconds() - limit.window)
    ).fetchone()
    return count >= limit.most


def record(conn: sqlite3.Connection, limits: Sequence[Limit]) -> list[int]:
    now = clock.seconds()
    return [
        conn.execute("INSERT INTO sign_in_failures (key, at) VALUES (?, ?)", (limit.key, now)).lastrowid
        for limit in limits
    ]


def reserve(conn: sqlite3.Connection, limits: Sequence[Limit]) -> list[int] | None:
    """Counts one attempt under every limit and answers its reservation, or
    None (and counts nothing) when any limit is already reached."""
    conn.execute("BEGIN IMMEDIATE")
    try:
        reserved = None if reached(conn, limits) else record(conn, limits)
        conn.execute("COMMIT")
    except BaseException:
        conn.execute("ROLLBACK")
        raise
    return reserved


def give_back(conn: sqlite3.Connection, reserved: Sequence[int]) -> None:
    """The attempt did not fail: it no longer counts."""
    conn.executemany("DELETE FROM sign_in_failures WHERE rowid = ?", [(r,) for r in reserved])


def forget(conn: sqlite3.Connection, limit: Limit) -> None:
    """A success clears the failures counted under this key."""
    conn.execute("DELETE FROM sign_in_failures WHERE key = ?", (limit.key,))
