"""Every route refuses a request without the right session: no token, a token
that was signed out, and a token of another workspace, which never sees the
first workspace's people or sessions."""
from __future__ import annotations

import base64
import os
import re
import subprocess
import sys

import pytest

from conftest import PLATFORM_DIR

PASSWORD = "correct horse battery staple"

# What answers without a session: health, how to sign in, the steps of
# signing in and up, and sign-out itself (which ends nothing without one).
PUBLIC = {
    ("GET", "/api/health"),
    ("GET", "/api/auth/config"),
    ("POST", "/api/auth/sign-in"),
    ("POST", "/api/auth/setup"),
    ("POST", "/api/auth/sign-up"),
    ("POST", "/api/auth/email/start"),
    ("POST", "/api/auth/email/confirm"),
    ("POST", "/api/auth/passkey/sign-in/options"),
    ("POST", "/api/auth/passkey/sign-in"),
    ("POST", "/api/auth/passkey/sign-up/options"),
    ("POST", "/api/auth/passkey/sign-up"),
    ("POST", "/api/auth/sign-out"),
    # Invitations and recovery: their codes are the proof, and guesses are limited per address.
    ("POST", "/api/auth/invite/check"),
    ("POST", "/api/auth/invite/accept"),
    ("POST", "/api/auth/invite/passkey/options"),
    ("POST", "/api/auth/invite/passkey"),
    ("POST", "/api/auth/recover/start"),
    ("POST", "/api/auth/recover/confirm"),
    ("POST", "/api/auth/recover/cancel"),
    # An AI app's door and its trade of a signed, one-use grant.
    ("GET", "/api/auth/ai-connections/authorize"),
    ("POST", "/api/auth/ai-connections/token"),
    # An app's sign-in returns here from outside; its one-time state is the proof.
    ("GET", "/api/connectors/oauth/callback"),
}


def api_routes(app) -> list[tuple[str, str]]:
    """FastAPI's own list of the routes it serves, with their full paths."""
    paths = app.openapi()["paths"]
    return sorted((method.upper(), path) for path, item in paths.items() for method in item if path.startswith("/api/"))


def call(client, method: str, path: str, token: str | None):
    url = re.sub(r"\{[^}]+\}", "x", path)
    headers = {"Authorization": f"Bearer {token}"} if token else {}
    return client.request(method, url, headers=headers, json={} if method != "GET" else None)


@pytest.fixture
def two_workspaces(client, data_dir):
    """The owner of the first workspace, and someone of another one."""
    owner = {"email": "owner@isp.example", "person": "Thandi Mokoena", "password": PASSWORD}
    assert client.post("/api/auth/setup", json=owner).status_code == 201
    subprocess.run(
        [sys.executable, "-m", "app.cli", "add-account", "other@elsewhere.example", "Other Person",
         "--workspace", "Elsewhere", "--personal"],
        cwd=PLATFORM_DIR, input=PASSWORD + "\n", text=True, check=True, capture_output=True,
        env=dict(os.environ, VOSTRELANE_DATA_DIR=str(data_dir)),
    )
    first = client.post("/api/auth/sign-in", json={"username": owner["email"], "password": PASSWORD}).json()
    other = client.post("/api/auth/sign-in", json={"username": "other@elsewhere.example", "password": PASSWORD}).json()
    # Session tokens carry 256 random bits.
    assert len(base64.urlsafe_b64decode(first["token"] + "==")) == 32
    return first, other


def test_the_public_set_is_what_the_routes_declare(client):
    # A route named here that no longer exists would hide a new one.
    assert PUBLIC <= set(api_routes(client.app))


def test_no_route_outside_the_public_set_answers_without_a_live_session(client, two_workspaces):
    first, _ = two_workspaces
    ended = client.post("/api/auth/sign-in", json={"username": "owner@isp.example", "password": PASSWORD}).json()["token"]
    assert client.post("/api/auth/sign-out", headers={"Authorization": f"Bearer {ended}"}).status_code == 204
    guarded = [r for r in api_routes(client.app) if r not in PUBLIC]
    assert len(guarded) > 10
    for method, path in guarded:
        for token in (None, ended, "not-a-token"):
            r = call(client, method, path, token)
            assert r.status_code == 401, (method, path, token, r.status_code)
            assert "detail" in r.json()


def test_another_workspace_never_sees_the_first_ones_people_or_sessions(client, two_workspaces):
    first, other = two_workspaces
    me = client.get("/api/auth/me", headers={"Authorization": f"Bearer {first['token']}"}).json()
    sessions = client.get("/api/auth/sessions", headers={"Authorization": f"Bearer {first['token']}"}).json()
    secrets = {"owner@isp.example", first["token"], *[s["id"] for s in sessions]}
    assert me["username"] == "owner@isp.example"
    for method, path in api_routes(client.app):
        if (method, path) in PUBLIC:
            continue
        r = call(client, method, path, other["token"])
        assert r.status_code < 500, (method, path, r.status_code)
        leaked = [s for s in secrets if s in r.text]
        assert not leaked, (method, path, leaked)
    other_me = client.get("/api/auth/me", headers={"Authorization": f"Bearer {other['token']}"}).json()
    assert other_me["username"] == "other@elsewhere.example"
