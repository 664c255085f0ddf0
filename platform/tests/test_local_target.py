"""The local platform as the target of other web pages: a page that points its
own name at 127.0.0.1 (DNS rebinding) must not set the server up or sign in,
and passkeys count only for the page's own origins."""
from __future__ import annotations

from webauthn_device import SoftPasskey

OWNER = {"email": "owner@isp.example", "person": "Thandi Mokoena", "password": "correct horse battery staple"}


HOSTS = [
    ("127.0.0.1:{port}", True),
    ("localhost:{port}", True),
    ("LOCALHOST:{port}", True),
    ("127.1.2.3:{port}", True),
    ("[::1]:{port}", True),
    ("rebind.evil.example:{port}", False),
    ("attacker.localhost:{port}", False),
    ("localhost.:{port}", False),
    ("127.0.0.1.nip.io", False),
    ("user@localhost:{port}", False),
    ("localhost/:{port}", False),
    ("", False),
]


def test_only_this_computers_own_names_are_answered(platform_process):
    p = platform_process()
    p.wait_healthy()
    for host, answered in HOSTS:
        headers = {"Host": host.format(port=p.port)}
        if answered:
            assert p.api("GET", "/auth/config", headers=headers).status_code == 200, host
            continue
        r = p.api("POST", "/auth/setup", json=OWNER, headers=headers)
        assert r.status_code == 421 and r.json()["detail"], host
    assert p.api("GET", "/auth/config").json()["setup"] is True  # nobody took the new install over
    assert p.api("POST", "/auth/setup", json=OWNER, headers={"Host": f"localhost:{p.port}"}).status_code == 201


def test_a_served_server_answers_to_its_configured_names(platform_process):
    p = platform_process(env={"VOSTRELANE_SERVER_NAMES": "vostrelane.isp.example, ops.isp.example:8443"})
    p.wait_healthy()
    for host, status in [
        ("vostrelane.isp.example", 200), ("VOSTRELANE.isp.example:443", 200), ("ops.isp.example:8443", 200),
        ("ops.isp.example:9000", 421), ("127.0.0.1", 200), ("isp.example", 421), ("evil.vostrelane.isp.example", 421),
    ]:
        assert p.api("GET", "/health", headers={"Host": host}).status_code == status, host


def test_passkeys_count_for_the_configured_origin_only(platform_process):
    p = platform_process()
    p.wait_healthy()
    device = SoftPasskey(origin=f"http://localhost:{p.port}")
    options = p.api("POST", "/auth/passkey/sign-up/options", json={"person": "Naledi", "email": "naledi@isp.example"}).json()
    made = p.api("POST", "/auth/passkey/sign-up", headers={"Host": f"localhost:{p.port}"}, json={
        "challenge_id": options["challenge_id"], "credential": device.create(options["options"]), "label": "Linux", "surface": "web",
    })
    assert made.status_code == 200, made.text

    def sign_in(origin: str, host: str):
        device.origin = origin
        options = p.api("POST", "/auth/passkey/sign-in/options", json={}).json()
        body = {"challenge_id": options["challenge_id"], "credential": device.get(options["options"]), "surface": "web"}
        return p.api("POST", "/auth/passkey/sign-in", json=body, headers={"Host": host})

    # An assertion made for another page, sent under that page's name or under ours.
    assert sign_in("http://attacker.localhost:4444", "attacker.localhost:4444").status_code == 421
    assert sign_in("http://attacker.localhost:4444", f"127.0.0.1:{p.port}").status_code == 401
    assert sign_in(f"http://localhost:{p.port}", f"127.0.0.1:{p.port}").status_code == 200
