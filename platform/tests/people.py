"""Sessions of people with a role in the demo organisation, for route tests."""
from __future__ import annotations

from app import db, sessions, workspaces


def session_of(role: str, username: str, person: str) -> str:
    """A live session's token for a person of this role; laid without a password."""
    conn = db.connect()
    try:
        account = conn.execute(
            "INSERT INTO accounts (username, person, password_hash, has_password) VALUES (?, ?, '', 0)", (username, person)
        ).lastrowid
        row = conn.execute("SELECT id FROM workspaces WHERE name = 'Test ISP'").fetchone()
        workspace = row["id"] if row else workspaces.create(conn, "Test ISP", "organisation")
        workspaces.join(conn, account, workspace, role)
        return sessions.start(conn, account, workspace, "web")
    finally:
        conn.close()


def signed_in(client, role: str = "owner") -> dict:
    """Headers of an administrator ("owner") or a member."""
    token = session_of(role, f"{role}@isp.example", "Thandi Mokoena" if role == "owner" else "Sipho Dlamini")
    return {"Authorization": f"Bearer {token}"}
