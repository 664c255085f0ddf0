"""Bad input against a real platform process: look-alike and invisible names,
text that is no text, numbers and lists too big for the database, and a walk of
every route with such values, which must be refused, never answered with 500."""
from __future__ import annotations

import json

import pytest

from webauthn_device import SoftPasskey

PASSWORD = "correct horse battery staple"
OWNER = {"email": "owner@example.com", "person": "Thandi Mokoena", "password": PASSWORD}
HUGE = 4611686018427387904


def post_json(p, path, body, token=None, **headers):
    """The body as JSON text, so a lone surrogate travels as the escape \\ud800."""
    headers = {"Content-Type": "application/json", **headers}
    return p.api("POST", path, token, content=json.dumps(body).encode(), headers=headers)


@pytest.fixture
def platform(platform_process, tmp_path):
    p = platform_process(env={"VOSTRELANE_AUTH_SIGNUP": "1", "VOSTRELANE_MAIL_OUTBOX": str(tmp_path / "outbox")})
    p.wait_healthy()
    assert p.api("POST", "/auth/setup", json=OWNER).status_code == 201
    return p


def sign_in(p, username=OWNER["email"], password=PASSWORD):
    return post_json(p, "/auth/sign-in", {"username": username, "password": password, "surface": "web"})


@pytest.mark.parametrize(
    ("email", "status"),
    [
        ("owner@example.com\u200b", 409),  # invisible tail
        ("\uff4fwner@example.com", 409),  # full-width first letter
        ("OWNER@Example.COM", 409),  # case
        ("\u202eowner@example.com\u202c", 409),  # direction override around it
        ("owner\u2800@example.com", 422),  # a blank that is no white space
        ("a" * 250 + "@example.com", 422),  # over 254
    ],
)
def test_emails_that_look_the_same_are_one_account(platform, email, status):
    r = post_json(platform, "/auth/sign-up", {"email": email, "person": "Mallory", "password": PASSWORD})
    assert r.status_code == status, r.text
    if status == 409:
        assert sign_in(platform, email).status_code == 200


@pytest.mark.parametrize(
    ("person", "kept"),
    [
        ("\u200b", None),
        ("\u2800\u2800", None),
        ("Tha\tndi", None),
        ("x" * 121, None),
        ("x" * 1_000_000, None),
        ("\u202eidnahT\u202c", "idnahT"),  # the override goes, the letters stay as typed
        ("Tha\x00nd\x07i", "Thandi"),
        ("\uff34handi", "Thandi"),
    ],
)
def test_names_are_normalised_or_refused(platform, person, kept):
    body = {"email": "new@example.com", "person": person, "password": PASSWORD}
    r = post_json(platform, "/auth/sign-up", body)
    if kept is None:
        assert r.status_code in (413, 422) and r.json()["detail"], r.text
        return
    assert r.status_code == 201, r.text
    token = sign_in(platform, "new@example.com").json()["token"]
    assert platform.api("GET", "/auth/me", token).json()["person"] == kept


def test_refusals_instead_of_server_errors(platform):
    assert sign_in(platform, "\ud800owner@example.com").status_code == 401
    r = sign_in(platform, password="\ud800" * 20)
    assert r.status_code == 400 and r.json()["detail"]
    token = sign_in(platform).json()["token"]
    r = platform.api("GET", f"/work/cases?page={HUGE}", token)
    assert r.status_code == 422 and r.json()["detail"]
    r = post_json(platform, "/org/notifications/read", {"ids": [f"n{i}" for i in range(300_000)]}, token)
    assert r.status_code in (413, 422) and r.json()["detail"]


def test_a_passkey_registered_twice_is_refused(platform):
    token = sign_in(platform).json()["token"]
    assert post_json(platform, "/auth/reauth", {"password": PASSWORD}, token).status_code == 204
    device = SoftPasskey(origin=f"http://localhost:{platform.port}")
    answers = []
    for _ in range(2):
        options = platform.api("POST", "/auth/passkey/add/options", token, json={}).json()
        credential = device.create(options["options"])
        body = {"challenge_id": options["challenge_id"], "credential": credential}
        answers.append(post_json(platform, "/auth/passkey/add", body, token, Host=f"localhost:{platform.port}"))
    assert [r.status_code for r in answers] == [201, 409]
    assert answers[1].json()["detail"] == "Not made: that passkey is already registered here."


@pytest.mark.parametrize(
    ("args", "password", "says"),
    [
        (["owner@example.com", "Again"], PASSWORD, "An account for owner@example.com exists already: nothing was changed."),
        (["OWNER@example.com\u200b", "Again"], PASSWORD, "An account for OWNER@example.com exists already: nothing was changed."),
        (["sipho@example.com", "Sipho"], "short", "A password needs 15 characters or more."),
        (["sipho@example.com", "\u200b"], PASSWORD, "Your name is missing."),
        (["not-an-email", "Sipho"], PASSWORD, "That email address does not look right."),
    ],
)
def test_add_account_refuses_in_a_sentence(platform, args, password, says):
    done = platform.cli("add-account", *args, input=password + "\n")
    assert (done.returncode, done.stderr.strip()) == (2, says)


# Values that have broken routes: text that cannot be encoded, integers beyond
# SQLite's, lists longer than its statements take, control characters.
STRANGE = {
    "surrogate": {"string": "\ud800x", "integer": 1, "items": 1},
    "huge": {"string": str(HUGE), "integer": HUGE, "items": 1},
    "many": {"string": "x", "integer": 1, "items": 40_000},
    "controls": {"string": "\x00\x07\u202e" + "x" * 5000, "integer": -HUGE, "items": 2},
}
IN_URL = {"surrogate": "%ED%A0%80", "huge": str(HUGE), "many": "x" * 5000, "controls": "%00%07"}


def value(schema: dict, openapi: dict, strange: dict):
    while "$ref" in schema:
        schema = openapi["components"]["schemas"][schema["$ref"].rsplit("/", 1)[1]]
    for alternative in schema.get("anyOf", []):
        if alternative.get("type") != "null":
            return value(alternative, openapi, strange)
    kind = schema.get("type")
    if "enum" in schema:
        return schema["enum"][0]
    if kind == "object":
        props = schema.get("properties") or {"key": schema.get("additionalProperties") or {"type": "string"}}
        return {name: value(sub if isinstance(sub, dict) else {}, openapi, strange) for name, sub in props.items()}
    if kind == "array":
        return [value(schema.get("items", {"type": "string"}), openapi, strange)] * strange["items"]
    if kind in ("integer", "number"):
        return strange["integer"]
    if kind == "boolean":
        return True
    return strange["string"]


def test_no_route_answers_500_for_strange_values(platform):
    token = sign_in(platform).json()["token"]
    assert post_json(platform, "/auth/reauth", {"password": PASSWORD}, token).status_code == 204  # weighty routes too
    openapi = platform.api("GET", "/openapi.json").json()
    operations = [(path, method, op) for path, ops in openapi["paths"].items() for method, op in ops.items()]
    operations.sort(key=lambda o: o[0].endswith("/sign-out"))  # last: it ends the session
    failures = []
    for path, method, op in operations:
        for name, strange in STRANGE.items():
            url = path.removeprefix("/api")
            query = []
            for param in op.get("parameters", []):
                if param["in"] == "path":
                    url = url.replace("{" + param["name"] + "}", IN_URL[name])
                elif param["in"] == "query":
                    query.append(f"{param['name']}={IN_URL[name] if param.get('schema', {}).get('type') != 'integer' else HUGE}")
            url += "?" + "&".join(query) if query else ""
            body = None
            if "requestBody" in op:
                schema = op["requestBody"]["content"]["application/json"]["schema"]
                body = json.dumps(value(schema, openapi, strange)).encode()
            r = platform.api(method.upper(), url, token, content=body, headers={"Content-Type": "application/json"})
            if r.status_code == 500 or (r.status_code >= 400 and "detail" not in r.json()):
                failures.append((method, url[:80], name, r.status_code, r.text[:120]))
    assert failures == []
