"""Signing in: configuration by mode, the first account, passwords, workspaces,
the failure limit, hashed session tokens, email codes, passkeys and step-up."""
from __future__ import annotations

import email
import os
import re
import sqlite3
import subprocess
import sys

import pytest

from webauthn_device import SoftPasskey

PASSWORD = "correct horse battery staple"
PLATFORM_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def setup_first(client, email_="owner@isp.example", person="Thandi Mokoena", **extra):
    return client.post("/api/auth/setup", json={"email": email_, "person": person, "password": PASSWORD, **extra})


def sign_in(client, username="owner@isp.example", password=PASSWORD, **extra):
    return client.post("/api/auth/sign-in", json={"username": username, "password": password, "surface": "web", **extra})


def bearer(token: str) -> dict:
    return {"Authorization": f"Bearer {token}"}


@pytest.fixture
def owner(client):
    assert setup_first(client).status_code == 201
    r = sign_in(client)
    assert r.status_code == 200
    return r.json()


@pytest.mark.parametrize(
    ("env", "expected"),
    [
        ({}, {"required": True, "setup": True, "local_setup": True, "signup": False, "methods": ["password", "passkey"], "verify_email": False, "mail": False}),
        (
            {"VOSTRELANE_AUTH_SIGNUP": "1", "VOSTRELANE_AUTH_VERIFY_EMAIL": "yes", "VOSTRELANE_MAIL_OUTBOX": "{tmp}/outbox",
             "VOSTRELANE_AUTH_PASSKEYS": "0", "VOSTRELANE_AUTH_LOCAL_SETUP": "0", "VOSTRELANE_AUTH_REQUIRED": "false"},
            {"required": False, "setup": True, "local_setup": False, "signup": True, "methods": ["password"], "verify_email": True, "mail": True},
        ),
    ],
)
def test_config_follows_the_settings(client, monkeypatch, tmp_path, env, expected):
    for name, value in env.items():
        monkeypatch.setenv(name, value.format(tmp=tmp_path))
    config = client.get("/api/auth/config").json()
    assert {k: config[k] for k in expected} == expected
    assert config["organisation"] is False


def test_first_account_sets_the_server_up_once(client, owner):
    assert owner["person"] == "Thandi Mokoena"
    assert owner["workspace"] == {"name": "Vostrelane", "kind": "organisation"}
    assert client.get("/api/auth/config").json()["setup"] is False
    me = client.get("/api/auth/me", headers=bearer(owner["token"])).json()
    assert me["has_password"] is True
    assert {m["ability"] for m in me["may"]} >= {"change_policy", "approve_change", "view_usage"}
    assert me["mfa"] == {"required": False, "enrolled": False, "enrolled_at": None, "recovery_codes_left": 0, "passkeys": 0}
    assert me["label"] == "Owner"
    again = setup_first(client, email_="second@isp.example")
    assert again.status_code == 409
    assert sign_in(client, "second@isp.example").status_code == 401


@pytest.mark.parametrize(
    ("body", "status"),
    [
        ({"email": "not-an-email", "person": "T", "password": PASSWORD}, 422),
        ({"email": "a@b.co", "person": "  ", "password": PASSWORD}, 422),
        ({"email": "a@b.co", "person": "T", "password": "fourteen chars"}, 422),
    ],
)
def test_setup_refuses_bad_input(client, body, status):
    assert client.post("/api/auth/setup", json=body).status_code == status
    assert client.get("/api/auth/config").json()["setup"] is True


def test_a_remote_server_asks_for_the_setup_code_from_the_command_line(client, monkeypatch, data_dir):
    monkeypatch.setenv("VOSTRELANE_AUTH_LOCAL_SETUP", "0")
    assert setup_first(client).status_code == 403
    printed = subprocess.run(
        [sys.executable, "-m", "app.cli", "setup-code"], cwd=PLATFORM_DIR, capture_output=True, text=True, check=True,
        env=dict(os.environ, VOSTRELANE_DATA_DIR=str(data_dir)),
    ).stdout.strip()
    assert re.fullmatch(r"[A-Z2-9]{4}-[A-Z2-9]{4}-[A-Z2-9]{4}", printed)
    assert setup_first(client, code="WRON-GCOD-E123").status_code == 403
    assert setup_first(client, code=printed.lower().replace("-", "")).status_code == 201
    with sqlite3.connect(data_dir / "platform.sqlite3") as conn:
        assert conn.execute("SELECT count(*) FROM setup_codes").fetchone() == (0,)


def test_wrong_password_is_refused_and_failures_are_limited(client, owner):
    wrong = sign_in(client, password="not the password at all")
    assert wrong.status_code == 401
    assert "token" not in wrong.json()
    for _ in range(4):
        sign_in(client, password="still not the password")
    limited = sign_in(client)  # the right password, but too late
    assert limited.status_code == 429
    assert sign_in(client, "OWNER@isp.example").status_code == 429  # names match without case


def test_an_account_in_two_workspaces_chooses_one(client, owner, data_dir):
    subprocess.run(
        [sys.executable, "-m", "app.cli", "add-account", "sipho@isp.example", "Sipho", "--workspace", "Sipho's own",
         "--personal", "--workspace", "Vostrelane"],
        cwd=PLATFORM_DIR, input=PASSWORD + "\n", text=True, check=True, capture_output=True,
        env=dict(os.environ, VOSTRELANE_DATA_DIR=str(data_dir)),
    )
    assert client.get("/api/auth/config").json()["organisation"] is True
    choose = sign_in(client, "sipho@isp.example")
    assert choose.status_code == 409
    detail = choose.json()["detail"]
    assert detail["code"] == "choose_workspace"
    assert detail["workspaces"] == [{"name": "Sipho's own", "kind": "personal"}, {"name": "Vostrelane", "kind": "organisation"}]
    chosen = sign_in(client, "sipho@isp.example", organisation="vostrelane")
    assert chosen.status_code == 200
    assert chosen.json()["workspace"] == {"name": "Vostrelane", "kind": "organisation"}
    assert sign_in(client, "sipho@isp.example", organisation="Elsewhere").status_code == 403


def test_sessions_are_kept_hashed_and_end_on_sign_out(client, owner, data_dir):
    token = owner["token"]
    with sqlite3.connect(data_dir / "platform.sqlite3") as conn:
        stored = [row[0] for row in conn.execute("SELECT token_hash FROM sessions")]
    assert stored and token not in stored
    assert client.get("/api/auth/me", headers=bearer(token)).status_code == 200
    assert client.get("/api/auth/me", headers=bearer(token + "x")).status_code == 401
    out = client.post("/api/auth/sign-out", headers=bearer(token))
    assert out.status_code == 204
    assert client.get("/api/auth/me", headers=bearer(token)).status_code == 401
    assert client.post("/api/auth/sign-out").status_code == 204


def read_code(outbox) -> str:
    (message,) = list(outbox.glob("*.eml"))
    body = email.message_from_bytes(message.read_bytes()).get_payload()
    return re.search(r"\b(\d{6})\b", body).group(1)


def test_sign_up_proves_the_email_with_a_code(client, owner, monkeypatch, tmp_path):
    outbox = tmp_path / "outbox"
    for name, value in {"VOSTRELANE_AUTH_SIGNUP": "1", "VOSTRELANE_AUTH_VERIFY_EMAIL": "1", "VOSTRELANE_MAIL_OUTBOX": str(outbox)}.items():
        monkeypatch.setenv(name, value)
    client.app.state.auth_settings = None
    new = {"email": "lwazi@isp.example", "person": "Lwazi", "password": PASSWORD}
    assert client.post("/api/auth/sign-up", json=new).status_code == 403
    assert client.post("/api/auth/email/start", json={"email": new["email"]}).status_code == 200
    code = read_code(outbox)
    wrong = "000000" if code != "000000" else "111111"
    assert client.post("/api/auth/email/confirm", json={"email": new["email"], "code": wrong}).status_code == 400
    proof = client.post("/api/auth/email/confirm", json={"email": new["email"], "code": code}).json()["proof"]
    assert client.post("/api/auth/email/confirm", json={"email": new["email"], "code": code}).status_code == 400
    assert client.post("/api/auth/sign-up", json={**new, "email": "other@isp.example", "email_proof": proof}).status_code == 403
    assert client.post("/api/auth/sign-up", json={**new, "email_proof": proof}).status_code == 201
    session = sign_in(client, new["email"]).json()
    assert session["workspace"] == {"name": "Lwazi's workspace", "kind": "personal"}


def test_email_codes_need_mail(client, owner):
    r = client.post("/api/auth/email/start", json={"email": "a@b.co"})
    assert r.status_code == 503


def test_weighty_change_asks_for_confirmation_first(client, owner):
    headers = bearer(owner["token"])
    other = sign_in(client).json()
    (other_id,) = [s["id"] for s in client.get("/api/auth/sessions", headers=headers).json()
                   if not s["this"] and s["user_agent"] == "testclient"]
    refused = client.post(f"/api/auth/sessions/{other_id}/revoke", headers=headers)
    assert refused.status_code == 403
    assert refused.json()["detail"]["code"] == "step_up_required"
    assert client.post("/api/auth/reauth", json={"password": "wrong wrong wrong"}, headers=headers).status_code == 403
    assert client.get("/api/auth/me", headers=headers).status_code == 200  # a refused confirmation keeps the session
    assert client.post("/api/auth/reauth", json={"password": PASSWORD}, headers=headers).status_code == 204
    assert client.post(f"/api/auth/sessions/{other_id}/revoke", headers=headers).status_code == 200
    assert client.get("/api/auth/me", headers=bearer(other["token"])).status_code == 401


def passkey_sign_up(client, device, **extra):
    options = client.post("/api/auth/passkey/sign-up/options", json={"person": "Naledi", "email": "naledi@isp.example"}).json()
    credential = device.create(options["options"])
    return client.post(
        "/api/auth/passkey/sign-up",
        json={"challenge_id": options["challenge_id"], "credential": credential, "label": "Linux · 05 Mar", "surface": "web", **extra},
    )


def passkey_assertion(client, device, **kwargs):
    options = client.post("/api/auth/passkey/sign-in/options", json={}).json()
    return options["challenge_id"], device.get(options["options"], **kwargs)


def test_passkey_first_account_signs_in_and_confirms(client):
    device = SoftPasskey()
    created = passkey_sign_up(client, device)
    assert created.status_code == 200, created.text
    assert created.json()["workspace"] == {"name": "Vostrelane", "kind": "organisation"}
    me = client.get("/api/auth/me", headers=bearer(created.json()["token"])).json()
    assert (me["has_password"], me["mfa"]["passkeys"]) == (False, 1)
    assert sign_in(client, "naledi@isp.example", password="").status_code == 401

    challenge_id, credential = passkey_assertion(client, device)
    signed_in = client.post("/api/auth/passkey/sign-in", json={"challenge_id": challenge_id, "credential": credential, "surface": "web"})
    assert signed_in.status_code == 200
    token = signed_in.json()["token"]
    replayed = client.post("/api/auth/passkey/sign-in", json={"challenge_id": challenge_id, "credential": credential})
    assert replayed.status_code == 401

    challenge_id, credential = passkey_assertion(client, device)
    confirmed = client.post("/api/auth/passkey/reauth", json={"challenge_id": challenge_id, "credential": credential}, headers=bearer(token))
    assert confirmed.status_code == 204


@pytest.mark.parametrize("fault", ["tampered", "unknown device", "wrong origin"])
def test_passkey_sign_in_refuses_what_does_not_verify(client, fault):
    device = SoftPasskey()
    assert passkey_sign_up(client, device).status_code == 200
    if fault == "unknown device":
        device = SoftPasskey()
    if fault == "wrong origin":
        device.origin = "http://evil.example"
    challenge_id, credential = passkey_assertion(client, device, tamper=fault == "tampered")
    r = client.post("/api/auth/passkey/sign-in", json={"challenge_id": challenge_id, "credential": credential})
    assert r.status_code == 401
    assert "token" not in r.json()


def test_a_remote_server_wants_the_setup_code_for_a_passkey_too(client, monkeypatch):
    monkeypatch.setenv("VOSTRELANE_AUTH_LOCAL_SETUP", "0")
    assert passkey_sign_up(client, SoftPasskey()).status_code == 403
    assert client.get("/api/auth/config").json()["setup"] is True
