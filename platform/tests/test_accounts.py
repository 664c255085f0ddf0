"""Accounts keep only native hashes, verify through them and spend recovery codes once."""
from __future__ import annotations

import pytest

from app import accounts, db


@pytest.fixture
def conn(client):
    with db.connect() as c:
        yield c


def test_password_is_stored_hashed_and_checked(conn):
    made = accounts.create(conn, "thandi", "Thandi Mokoena", accounts.hash_password("correct horse"))
    stored = conn.execute("SELECT password_hash FROM accounts WHERE id = ?", (made.id,)).fetchone()[0]
    assert stored.startswith("scrypt$17$8$1$") and "correct horse" not in stored
    assert accounts.check_password(conn, "THANDI", "correct horse") == made
    assert accounts.check_password(conn, "thandi", "Correct horse") is None
    assert accounts.check_password(conn, "nobody", "correct horse") is None


def test_weak_hash_is_moved_to_current_parameters(conn):
    import vostrelane_native as native

    made = accounts.create(conn, "sipho", "Sipho", accounts.hash_password("pw"))
    weak = native.auth_hash_with("pw", b"0123456789abcdef", 10, 1, 1)
    conn.execute("UPDATE accounts SET password_hash = ? WHERE id = ?", (weak, made.id))
    assert accounts.check_password(conn, "sipho", "pw") == made
    stored = conn.execute("SELECT password_hash FROM accounts WHERE id = ?", (made.id,)).fetchone()[0]
    assert stored.startswith("scrypt$17$8$1$")


def test_recovery_codes_work_once_in_any_typing(conn):
    made = accounts.create(conn, "lerato", "Lerato", accounts.unusable_hash())
    codes = accounts.issue_recovery_codes(conn, made.id, 3)
    kept = [row[0] for row in conn.execute("SELECT code_hash FROM recovery_codes")]
    assert not set(codes) & set(kept)
    assert accounts.use_recovery_code(conn, made.id, codes[1].lower().replace("-", " "))
    assert not accounts.use_recovery_code(conn, made.id, codes[1])
    assert accounts.use_recovery_code(conn, made.id, codes[0])
    assert not accounts.use_recovery_code(conn, made.id, "AAAAA-AAAAA")
