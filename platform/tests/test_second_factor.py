"""The authenticator app: setting it up, the code owed after a password, recovery
codes, the limit on wrong codes, what a half session reaches, and reauth with a code."""
from __future__ import annotations

import vostrelane_native as native
from conftest import OWNER_PASSWORD, bearer, sign_in


def enrol(client, headers, clock) -> tuple[str, list[str]]:
    started = client.post("/api/auth/mfa/enrol", headers=headers).json()
    assert started["qr_svg"].startswith("<?xml")
    secret = started["secret"]
    confirmed = client.post("/api/auth/mfa/enrol/confirm", json={"code": native.totp_code(secret, int(clock.at))}, headers=headers)
    assert confirmed.status_code == 200, confirmed.text
    return secret, confirmed.json()["recovery_codes"]


def test_setting_up_then_signing_in_with_a_code(client, owner_headers, still_clock):
    secret, codes = enrol(client, owner_headers, still_clock)
    assert len(codes) == 10
    me = client.get("/api/auth/me", headers=owner_headers).json()
    assert me["mfa"]["enrolled"] is True and me["mfa"]["recovery_codes_left"] == 10

    half = sign_in(client, "owner@isp.example")
    assert half["mfa_required"] is True
    headers = bearer(half["token"])
    for path in ("/api/auth/me", "/api/console/overview", "/api/auth/sessions"):
        assert client.get(path, headers=headers).status_code == 403, path
    now = int(still_clock.at)
    wrong = f"{(int(native.totp_code(secret, now)) + 1) % 1_000_000:06d}"
    assert client.post("/api/auth/mfa", json={"code": wrong}, headers=headers).status_code == 400
    # The step the enrolment used is spent: its code is not taken again.
    assert client.post("/api/auth/mfa", json={"code": native.totp_code(secret, now)}, headers=headers).status_code == 400
    whole = client.post("/api/auth/mfa", json={"code": native.totp_code(secret, now + 30)}, headers=headers)
    assert whole.status_code == 200 and whole.json()["mfa_required"] is False
    assert client.get("/api/auth/me", headers=headers).status_code == 401  # the half session gave way
    assert client.get("/api/console/overview", headers=bearer(whole.json()["token"])).status_code == 200

    # A recovery code works once.
    first = bearer(sign_in(client, "owner@isp.example")["token"])
    assert client.post("/api/auth/mfa", json={"recovery_code": codes[0]}, headers=first).status_code == 200
    again = bearer(sign_in(client, "owner@isp.example")["token"])
    assert client.post("/api/auth/mfa", json={"recovery_code": codes[0]}, headers=again).status_code == 400
    kinds = [e["kind"] for e in client.get("/api/auth/audit", headers=owner_headers).json()]
    assert {"mfa_enrolled", "sign_in_second_factor_asked", "recovery_code_used", "signed_in"} <= set(kinds)


def test_the_sixth_code_is_refused_even_when_right(client, owner_headers, still_clock):
    secret, _ = enrol(client, owner_headers, still_clock)
    headers = bearer(sign_in(client, "owner@isp.example")["token"])
    for _ in range(5):
        assert client.post("/api/auth/mfa", json={"code": "000000"}, headers=headers).status_code in (400, 429)
    right = native.totp_code(secret, int(still_clock.at) + 30)
    assert client.post("/api/auth/mfa", json={"code": right}, headers=headers).status_code == 429
    still_clock.advance(16 * 60)
    assert client.post("/api/auth/mfa", json={"code": native.totp_code(secret, int(still_clock.at))}, headers=headers).status_code == 200


def test_reauth_asks_for_the_code_and_weighty_acts_step_up(client, owner_headers, still_clock):
    secret, _ = enrol(client, owner_headers, still_clock)
    # Enrolling again, new codes and turning it off are weighty once the confirmation is old.
    still_clock.advance(301)
    for path in ("/api/auth/mfa/enrol", "/api/auth/mfa/recovery-codes", "/api/auth/mfa/remove"):
        refused = client.post(path, headers=owner_headers)
        assert refused.status_code == 403 and refused.json()["detail"]["code"] == "step_up_required", path
    assert client.post("/api/auth/reauth", json={"password": OWNER_PASSWORD}, headers=owner_headers).status_code == 400
    code = native.totp_code(secret, int(still_clock.at))
    assert client.post("/api/auth/reauth", json={"password": OWNER_PASSWORD, "code": code}, headers=owner_headers).status_code == 204
    renewed = client.post("/api/auth/mfa/recovery-codes", headers=owner_headers)
    assert renewed.status_code == 200 and len(renewed.json()["recovery_codes"]) == 10
    assert client.post("/api/auth/mfa/remove", headers=owner_headers).status_code == 200  # the owner's role needs none
    assert client.get("/api/auth/me", headers=owner_headers).json()["mfa"]["enrolled"] is False


def test_passwords_change_end_other_sessions_and_never_answer_401(client, owner_headers):
    other = bearer(sign_in(client, "owner@isp.example")["token"])
    new = "a different long passphrase"
    for body, status in [({"current": "-", "new": new}, 403), ({"current": "wrong wrong wrong", "new": new}, 403),
                         ({"current": OWNER_PASSWORD, "new": "short"}, 422)]:
        assert client.post("/api/auth/password", json=body, headers=owner_headers).status_code == status, body
    done = client.post("/api/auth/password", json={"current": OWNER_PASSWORD, "new": new}, headers=owner_headers)
    assert done.status_code == 200 and done.json()["other_sessions_ended"] >= 1
    assert client.get("/api/auth/me", headers=other).status_code == 401
    assert client.get("/api/auth/me", headers=owner_headers).status_code == 200
    sessions = client.get("/api/auth/sessions", headers=owner_headers).json()
    assert [s["this"] for s in sessions] == [True]
    assert set(sessions[0]) == {"id", "surface", "user_agent", "address", "created_at", "last_seen_at", "this"}
