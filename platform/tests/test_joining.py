"""Ways in without a session: invitations (checked, accepted, run out, withdrawn,
replaced, used) and recovery by email with its wait and its cancel code."""
from __future__ import annotations

import email
import re
from urllib.parse import unquote

import pytest
from conftest import OWNER_PASSWORD, bearer

NEW_PASSWORD = "a long password of my own"


def invite(client, headers, address="joiner@isp.example", role="noc_engineer"):
    r = client.post("/api/auth/invites", json={"email": address, "person": "Jo Iner", "role": role, "why": "Joined the NOC"},
                    headers=headers)
    assert r.status_code == 201, r.text
    return r.json()


def test_an_invitation_by_link_joins_once(client, owner_headers):
    sent = invite(client, owner_headers)
    assert sent["mailed"] is False
    organisation, code = re.search(r"/#/join/([^/]+)/([A-Z0-9-]+)$", sent["link"]).groups()
    assert code == sent["code"] and unquote(organisation) == "Vostrelane"
    checked = client.post("/api/auth/invite/check", json={"organisation": "vostrelane", "code": code.lower()})
    assert checked.json() == {"person": "Jo Iner", "organisation": "Vostrelane", "role": "NOC engineer", "email": "joiner@isp.example"}
    short = client.post("/api/auth/invite/accept", json={"organisation": "Vostrelane", "code": code, "password": "short"})
    assert short.status_code == 422
    joined = client.post("/api/auth/invite/accept", json={"organisation": "Vostrelane", "code": code, "password": NEW_PASSWORD})
    assert joined.status_code == 200 and joined.json()["must_change_password"] is False
    assert client.get("/api/auth/me", headers=bearer(joined.json()["token"])).json()["label"] == "NOC engineer"
    again = client.post("/api/auth/invite/accept", json={"organisation": "Vostrelane", "code": code, "password": NEW_PASSWORD})
    assert again.status_code == 410


def test_invitations_that_no_longer_work(client, owner_headers):
    old = invite(client, owner_headers, "twice@isp.example")
    invite(client, owner_headers, "twice@isp.example")  # replaces the first
    withdrawn = invite(client, owner_headers, "gone@isp.example")
    assert client.post(f"/api/auth/invites/{withdrawn['id']}/withdraw", headers=owner_headers).status_code == 200
    for code, words in [(old["code"], "newer"), (withdrawn["code"], "withdrawn"), ("LATE-JOIN-0008", "run out")]:
        r = client.post("/api/auth/invite/check", json={"organisation": "Vostrelane", "code": code})
        assert r.status_code == 410 and words in r.json()["detail"], code
    assert client.post("/api/auth/invite/check", json={"organisation": "elsewhere", "code": old["code"]}).status_code == 404


def test_the_sixth_invitation_code_from_an_address_is_refused(client, owner_headers):
    right = invite(client, owner_headers)["code"]
    for n in range(5):
        assert client.post("/api/auth/invite/check", json={"organisation": "Vostrelane", "code": f"AAAA-BBBB-000{n}"}).status_code == 404
    assert client.post("/api/auth/invite/check", json={"organisation": "Vostrelane", "code": right}).status_code == 429


@pytest.fixture
def mailing(monkeypatch, tmp_path):
    monkeypatch.setenv("VOSTRELANE_MAIL_OUTBOX", str(tmp_path / "outbox"))
    monkeypatch.setenv("VOSTRELANE_AUTH_SIGNUP", "1")
    return tmp_path / "outbox"


def last_mail(outbox) -> str:
    newest = sorted(outbox.glob("*.eml"))[-1]
    return email.message_from_bytes(newest.read_bytes()).get_payload(decode=True).decode()


def test_recovery_waits_then_opens_without_a_password(client, mailing, still_clock):
    assert client.post("/api/auth/setup", json={"email": "owner@isp.example", "person": "T M", "password": OWNER_PASSWORD}).status_code == 201
    assert client.post("/api/auth/sign-up", json={"email": "lwazi@isp.example", "person": "Lwazi", "password": OWNER_PASSWORD}).status_code == 201
    start = lambda: client.post("/api/auth/recover/start", json={"email": "lwazi@isp.example"})  # noqa: E731
    code = lambda: re.search(r"The code is (\d{6})", last_mail(mailing)).group(1)  # noqa: E731
    confirm = lambda c: client.post("/api/auth/recover/confirm", json={"email": "lwazi@isp.example", "code": c})  # noqa: E731

    assert start().status_code == 200
    first = code()
    waiting = confirm(first)
    assert "available_at" in waiting.json() and "token" not in waiting.json()
    assert confirm(first).status_code == 400  # each code works once
    assert "cancel it with this code" in last_mail(mailing)
    assert start().status_code == 200
    assert "token" not in confirm(code()).json()  # still within the wait
    assert start().status_code == 200
    assert start().status_code == 429  # three mails an hour to one address
    still_clock.advance(25 * 3600)
    assert start().status_code == 200
    back = confirm(code()).json()
    assert back["must_change_password"] is True
    headers = bearer(back["token"])
    me = client.get("/api/auth/me", headers=headers).json()
    assert me["has_password"] is False
    assert client.post("/api/auth/password", json={"current": "-", "new": NEW_PASSWORD}, headers=headers).status_code == 200
    # An organisation's person gets no code: they ask their administrator.
    before = len(list(mailing.glob("*.eml")))
    assert client.post("/api/auth/recover/start", json={"email": "owner@isp.example"}).status_code == 200
    assert len(list(mailing.glob("*.eml"))) == before


def test_a_recovery_can_be_cancelled(client, mailing):
    client.post("/api/auth/setup", json={"email": "owner@isp.example", "person": "T M", "password": OWNER_PASSWORD})
    client.post("/api/auth/sign-up", json={"email": "lwazi@isp.example", "person": "Lwazi", "password": OWNER_PASSWORD})
    client.post("/api/auth/recover/start", json={"email": "lwazi@isp.example"})
    code = re.search(r"The code is (\d{6})", last_mail(mailing)).group(1)
    client.post("/api/auth/recover/confirm", json={"email": "lwazi@isp.example", "code": code})
    cancel = re.search(r"cancel it with this code: ([A-Z0-9-]+)", last_mail(mailing)).group(1)
    wrong = client.post("/api/auth/recover/cancel", json={"email": "lwazi@isp.example", "code": "AAAA-AAAA-AAAA"})
    assert wrong.status_code == 400
    assert client.post("/api/auth/recover/cancel", json={"email": "lwazi@isp.example", "code": cancel}).status_code == 200
