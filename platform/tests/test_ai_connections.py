"""An AI app asks to act for a person: its return address, the person's answer,
and the signed grant traded once for an AI connection."""
from __future__ import annotations

from urllib.parse import parse_qs, urlsplit

import pytest
from conftest import bearer

BACK = "https://claude.ai/api/callback"


def door(client, redirect_uri=BACK, name="Claude"):
    return client.get("/api/auth/ai-connections/authorize",
                      params={"client_name": name, "redirect_uri": redirect_uri, "state": "s-1"}, follow_redirects=False)


@pytest.mark.parametrize("uri", ["javascript:alert(1)", "  JaVa\tScRiPt:alert(1)", "java\nscript:alert(1)",
                                 "data:text/html,hi", "about:blank", "https:///nohost", "not a url"])
def test_the_door_refuses_return_addresses_a_browser_is_not_sent_to(client, uri):
    assert door(client, uri).status_code == 400


def allowed(client, headers, redirect_uri=BACK) -> str:
    request_id = door(client, redirect_uri).headers["location"].split("request=")[1]
    shown = client.get(f"/api/auth/ai-connections/requests/{request_id}", headers=headers).json()
    assert shown == {"client_name": "Claude", "sends_you_back_to": f"{urlsplit(redirect_uri).scheme}://{urlsplit(redirect_uri).hostname}"}
    answer = client.post(f"/api/auth/ai-connections/requests/{request_id}", json={"allow": True, "days": 30}, headers=headers)
    assert answer.status_code == 200, answer.text
    query = parse_qs(urlsplit(answer.json()["redirect"]).query)
    assert query["state"] == ["s-1"]
    return query["code"][0]


def test_a_grant_is_traded_once_for_an_ai_connection(client, owner_headers, still_clock):
    assert door(client).headers["location"].startswith("/#/connect-ai?request=")
    code = allowed(client, owner_headers)
    trade = lambda c, uri=BACK: client.post("/api/auth/ai-connections/token", json={"code": c, "redirect_uri": uri})  # noqa: E731
    assert trade(code, "https://evil.example/cb").status_code == 400
    body, signature = code.split(".")
    assert trade(body[:-2] + ("AA" if body[-2:] != "AA" else "BB") + "." + signature).status_code == 400
    token = trade(code)
    assert token.status_code == 200
    assert trade(code).status_code == 400  # used once
    ai = bearer(token.json()["access_token"])
    assert client.get("/api/auth/me", headers=ai).status_code == 200
    listed = client.get("/api/auth/ai-connections", headers=owner_headers).json()
    assert "AI: Claude" in [c["user_agent"] for c in listed]
    assert all(s["surface"] != "mcp" for s in client.get("/api/auth/sessions", headers=owner_headers).json())

    late = allowed(client, owner_headers)
    still_clock.advance(301)
    assert trade(late).status_code == 400


def test_refusing_and_answering_twice(client, owner_headers):
    request_id = door(client).headers["location"].split("request=")[1]
    refused = client.post(f"/api/auth/ai-connections/requests/{request_id}", json={"allow": False}, headers=owner_headers)
    assert refused.json()["redirect"] == BACK + "?error=access_denied&state=s-1"
    again = client.post(f"/api/auth/ai-connections/requests/{request_id}", json={"allow": True, "days": 90}, headers=owner_headers)
    assert again.status_code == 404


def test_a_token_for_an_editor(client, owner_headers):
    made = client.post("/api/auth/ai-connections", json={"label": "Claude on my laptop", "days": 90}, headers=owner_headers)
    assert made.status_code == 201 and made.json()["url"].endswith("/mcp")
    assert client.post("/api/auth/ai-connections", json={"label": "x", "days": 90}, headers=owner_headers).status_code == 422
