"""Administrators' acts on people: adding, the marks of every account, resets,
disabling, roles, the security record; each is weighty and needs a reason."""
from __future__ import annotations

import json

import vostrelane_native as native
from conftest import OWNER_PASSWORD, bearer, sign_in


def test_the_demo_organisation_shows_every_mark(client, owner_headers):
    people = {a["username"].split("@")[0]: a for a in client.get("/api/auth/accounts", headers=owner_headers).json()}
    assert people["owner"]["role"] == "owner" and people["owner"]["mfa_required"] is False
    assert people["lerato"]["disabled"] and people["bongani"]["locked"] and people["ayanda"]["must_change_password"]
    assert people["nomvula"]["mfa"] and people["nomvula"]["recovery_codes_left"] == 2
    assert people["pieter"]["mfa_required"] and not people["pieter"]["mfa"]
    assert people["owner"]["sessions"] == 1 and people["nomvula"]["sessions"] == 3  # the AI is not counted
    invites = client.get("/api/auth/invites", headers=owner_headers).json()
    assert sorted(i["person"] for i in invites) == ["Megan Pillay", "Thabo Nkosi"]
    roles = client.get("/api/org/policy", headers=owner_headers).json()["roles"]
    assert list(roles) == ["owner", "admin", "noc_engineer", "customer_care", "viewer"]
    assert all(r["label"] and r["says"] for r in roles.values())
    text = json.dumps([client.get(p, headers=owner_headers).json() for p in
                       ("/api/auth/accounts", "/api/auth/invites", "/api/auth/audit", "/api/auth/sessions", "/api/auth/me")])
    assert "scrypt$" not in text and "code_hash" not in text and "token" not in text


def test_an_added_admin_chooses_a_password_then_sets_up_an_authenticator(client, owner_headers, still_clock):
    body = {"username": "Zanele@ISP.example", "person": "Zanele Dube", "role": "admin", "why": "Joined the NOC"}
    made = client.post("/api/auth/accounts", json=body, headers=owner_headers)
    assert made.status_code == 201, made.text
    temporary = made.json()["temporary_password"]
    session = sign_in(client, "zanele@isp.example", temporary)
    assert session["must_change_password"] is True
    headers = bearer(session["token"])
    assert client.get("/api/auth/me", headers=headers).status_code == 200
    assert client.get("/api/org/policy", headers=headers).status_code == 403
    changed = client.post("/api/auth/password", json={"current": temporary, "new": "zanele's own long password"}, headers=headers)
    assert changed.status_code == 200
    # The role needs an authenticator: until it is set up, only the set-up opens.
    refused = client.get("/api/console/overview", headers=headers)
    assert refused.status_code == 403 and refused.json()["detail"]["code"] == "owes_enrolment"
    secret = client.post("/api/auth/mfa/enrol", headers=headers).json()["secret"]
    confirm = client.post("/api/auth/mfa/enrol/confirm", json={"code": native.totp_code(secret, int(still_clock.at))}, headers=headers)
    assert confirm.status_code == 200
    assert client.get("/api/console/overview", headers=headers).status_code == 200


def test_acts_on_accounts_refuse_and_record(client, owner_headers, still_clock):
    act = lambda who, action, why="phoned the NOC": client.post(  # noqa: E731
        f"/api/auth/accounts/{who}/{action}", json={"why": why}, headers=owner_headers)
    assert act("bongani@blue-isp.example", "unlock", "ok").status_code == 422
    assert act("owner@isp.example", "disable").status_code == 403
    assert act("owner@isp.example", "reset-mfa").status_code == 403
    assert act("nobody@isp.example", "unlock").status_code == 404
    assert act("bongani@blue-isp.example", "explode").status_code == 404
    role = client.post("/api/org/people", json={"people": {"Thandi Mokoena": "viewer"}, "why": "testing"}, headers=owner_headers)
    assert role.status_code == 403
    assert act("bongani@blue-isp.example", "unlock").status_code == 200
    reset = act("ayanda@blue-isp.example", "reset-password").json()
    assert len(reset["temporary_password"]) >= 15
    assert act("nomvula@blue-isp.example", "reset-mfa").status_code == 200
    moved = client.post("/api/org/people", json={"people": {"Johan Botha": "viewer"}, "why": "moved to billing"}, headers=owner_headers)
    assert moved.status_code == 200
    people = {a["username"].split("@")[0]: a for a in client.get("/api/auth/accounts", headers=owner_headers).json()}
    assert not people["bongani"]["locked"] and not people["nomvula"]["mfa"] and people["johan"]["role"] == "viewer"
    record = client.get("/api/auth/audit", headers=owner_headers).json()
    assert [e["kind"] for e in record[:4]] == ["role_changed", "mfa_reset", "account_password_reset", "account_unlocked"]
    assert record[3]["why"] == "phoned the NOC" and record[3]["actor"] == "human:Thandi Mokoena"

    # Disabling ends the person's sessions and refuses their sign-in.
    temporary = reset["temporary_password"]
    ayanda = bearer(sign_in(client, "ayanda@blue-isp.example", temporary)["token"])
    assert act("ayanda@blue-isp.example", "disable").status_code == 200
    assert client.get("/api/auth/me", headers=ayanda).status_code == 401
    refused = client.post("/api/auth/sign-in", json={"username": "ayanda@blue-isp.example", "password": temporary})
    assert refused.status_code == 403


def test_every_people_act_steps_up(client, owner_headers, still_clock):
    still_clock.advance(301)
    for path, body in [
        ("/api/auth/accounts", {"username": "x@isp.example", "person": "X Y", "role": "viewer", "why": "because"}),
        ("/api/auth/accounts/bongani@blue-isp.example/unlock", {"why": "because"}),
        ("/api/org/people", {"people": {"Johan Botha": "viewer"}, "why": "because"}),
        ("/api/auth/invites", {"email": "x@isp.example", "person": "X Y", "role": "viewer", "why": "because"}),
        ("/api/auth/invites/x/withdraw", {}),
        ("/api/auth/sessions/x/revoke", {}),
        ("/api/auth/passkeys/1/remove", {}),
        ("/api/auth/ai-connections", {"label": "Claude", "days": 90}),
    ]:
        r = client.post(path, json=body, headers=owner_headers)
        assert r.status_code == 403 and r.json()["detail"]["code"] == "step_up_required", path


def test_a_member_without_the_ability_sees_no_people(client, owner_headers):
    made = client.post("/api/auth/accounts", json={"username": "v@isp.example", "person": "Vee", "role": "viewer", "why": "reads"},
                       headers=owner_headers).json()
    headers = bearer(sign_in(client, "v@isp.example", made["temporary_password"])["token"])
    client.post("/api/auth/password", json={"current": made["temporary_password"], "new": OWNER_PASSWORD}, headers=headers)
    for path in ("/api/auth/accounts", "/api/auth/invites", "/api/auth/audit"):
        assert client.get(path, headers=headers).status_code == 403, path
