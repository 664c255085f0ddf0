"""Health while migrating, errors as {"detail": ...}, CORS for the console only."""
from __future__ import annotations

import pytest

from app.state import readiness


def test_health_reports_why_it_is_not_ready(client):
    readiness.set("migrating")
    try:
        r = client.get("/api/health")
        assert r.status_code == 503
        assert r.json() == {"status": "starting", "database": "migrating"}
        readiness.set("the database could not be prepared: disk full")
        assert client.get("/api/health").json()["status"] == "error"
    finally:
        readiness.set("ready")
    assert client.get("/api/health").json()["status"] == "ok"


def test_refusals_carry_detail(client):
    r = client.get("/api/no-such-route")
    assert r.status_code == 404
    assert r.json() == {"detail": "Not Found"}


@pytest.mark.parametrize(
    ("origin", "allowed"), [("vostrelane://app", True), ("http://evil.example", False), ("null", False)]
)
def test_cors_answers_the_console_origin_only(client, origin, allowed):
    r = client.options(
        "/api/health", headers={"Origin": origin, "Access-Control-Request-Method": "GET"}
    )
    assert (r.headers.get("access-control-allow-origin") == origin) is allowed


def test_page_is_served_with_its_content_policy(tmp_path, monkeypatch, data_dir):
    from fastapi.testclient import TestClient

    from app import db, settings
    from app.page import CONTENT_SECURITY_POLICY
    from app.server import create_app

    (tmp_path / "ui" / "assets").mkdir(parents=True)
    (tmp_path / "ui" / "index.html").write_text("<!doctype html><title>Vostrelane</title>")
    (tmp_path / "ui" / "assets" / "main-abc.js").write_text("export {}")
    monkeypatch.setenv("VOSTRELANE_UI_DIR", str(tmp_path / "ui"))
    s = settings.load()
    db.configure(s.database)
    with TestClient(create_app(s), base_url="http://localhost") as c:
        index = c.get("/")
        assert index.headers["content-security-policy"] == CONTENT_SECURITY_POLICY
        assert index.headers["content-type"].startswith("text/html")
        assert c.get("/assets/main-abc.js").headers["content-type"].startswith("text/javascript")
        assert c.get("/assets/missing.js").status_code == 404
