"""Files, the scripted assistant, confirming its proposals, kept conversations, usage and Word."""
from __future__ import annotations

import io
import json
import os
import stat
import struct
import zipfile
import zlib
from xml.etree import ElementTree

import pytest

from app import db


def _session(person: str, username: str) -> str:
    from app import sessions

    c = db.connect()
    account = c.execute(
        "INSERT INTO accounts (username, person, password_hash, has_password) VALUES (?, ?, '', 0)", (username, person)
    ).lastrowid
    token = sessions.start(c, account, None, "web")
    c.close()
    return token


@pytest.fixture
def other(client):
    """Headers of a second person, Sipho Ndlovu."""
    return {"Authorization": f"Bearer {_session('Sipho Ndlovu', 'sipho@isp.example')}"}


@pytest.fixture(autouse=True)
def signed_in(client):
    client.headers.update({"Authorization": f"Bearer {_session('Thandi Mokoena', 'owner@isp.example')}"})


def upload(client, data: bytes, name="file.bin", headers=None):
    return client.post("/api/files", content=data, headers={"X-File-Name": name, **(headers or {})})


def _chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


PNG = (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0))
       + _chunk(b"tEXt", b"Comment\x00taken at home") + _chunk(b"IDAT", zlib.compress(b"\x00\x00"))
       + _chunk(b"IEND", b""))
APP1 = b"\xff\xe1" + struct.pack(">H", 2 + 11) + b"Exif\x00\x00GPS-1"
JPEG = (b"\xff\xd8" + b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        + APP1 + b"\xff\xda" + struct.pack(">H", 8) + b"\x01\x01\x00\x00\x3f\x00" + b"\x12\x34\xff\xd9")


@pytest.mark.parametrize("data, status", [
    (b"  <!DOCTYPE HTML><html><body>hi</body></html>", 415),
    (b"a line\x00with a NUL", 415),
    (b"PK\x03\x04" + b"\x00" * 40, 415),  # an office document is a zip: not accepted
    (b"x" * (10 * 1024 * 1024 + 1), 413),
])
def test_refused_uploads(client, data, status):
    r = upload(client, data)
    assert r.status_code == status
    if status == 415:
        assert "PDF or plain text" in r.json()["detail"]


def test_pictures_lose_their_metadata_and_are_kept_sealed(client, data_dir, other):
    png = upload(client, PNG, "me%20at%20home.png").json()
    assert png["kind"] == "image" and png["media_type"] == "image/png" and png["name"] == "me at home.png"
    served = client.get(f"/api/files/{png['id']}")
    assert served.headers["content-type"] == "image/png" and served.headers["x-content-type-options"] == "nosniff"
    assert b"tEXt" not in served.content and served.content.startswith(b"\x89PNG") and b"IDAT" in served.content
    jpeg = upload(client, JPEG, "site.jpg").json()
    body = client.get(f"/api/files/{jpeg['id']}").content
    assert APP1 not in body and body == JPEG.replace(APP1, b"")
    c = db.connect()
    sealed = [bytes(r[0]) for r in c.execute("SELECT sealed FROM files")]
    c.close()
    assert all(s.startswith(b"VOSAT001") for s in sealed) and all(b"JFIF" not in s for s in sealed)
    assert stat.S_IMODE(os.stat(data_dir / "vault.key").st_mode) == 0o600
    # Another person cannot read or remove it, nor tell it exists.
    assert client.get(f"/api/files/{png['id']}", headers=other).status_code == 404
    assert client.delete(f"/api/files/{png['id']}", headers=other).status_code == 404
    assert client.delete(f"/api/files/{png['id']}").status_code == 200
    assert client.get(f"/api/files/{png['id']}").status_code == 404


def stream(client, text, attachments=None, **extra):
    message = {"role": "person", "text": text, **({"attachments": attachments} if attachments else {})}
    r = client.post("/api/assistant/chat/stream", json={"by": "x", "messages": [message], "context": {}, **extra})
    assert r.status_code == 200 and r.headers["content-type"].startswith("application/x-ndjson")
    return r.text


def events(text: str) -> list[dict]:
    assert text.endswith("\n")
    return [json.loads(line) for line in text.split("\n") if line]


@pytest.mark.parametrize("asked", ["What needs me now?", "tell me about FWL-0042", "propose a message", "change a setting",
                                   "make a report", "any question for me", "a product question", "refuse this"])
def test_every_answer_streams_steps_and_calls_before_its_final(client, asked):
    lines = events(stream(client, asked))
    assert "final" in lines[-1] and all("final" not in e for e in lines[:-1])
    assert any("step" in e for e in lines[:-1])
    calls = [e["call"] for e in lines if "call" in e]
    assert calls[0]["state"] == "running" and calls[1]["id"] == calls[0]["id"] and calls[1]["state"] != "running"
    final = lines[-1]["final"]
    assert set(final) >= {"reply", "steps", "calls", "basis", "asking", "proposals", "documents", "ui"}


def test_answers_by_their_words(client):
    told = events(stream(client, "Tell me about fwl-0042"))[-1]["final"]
    assert told["ui"] == [{"screen": "knowledge", "id": "customer:fourways-logistics", "focus": None}]
    assert "Fourways Logistics" in told["reply"] and "disagree" in told["reply"]
    plain = events(stream(client, "What is open?"))[-1]["final"]
    assert plain["basis"]["grounded"] and "```" in plain["reply"]
    assert not events(stream(client, "a product question"))[-1]["final"]["basis"]["grounded"]
    asked = events(stream(client, "a question?"))[-1]["final"]["asking"]
    assert asked and asked[0]["attribute"] == "sla_tier"


def test_a_cut_off_answer_ends_inside_a_line(client):
    text = stream(client, "please cut off")
    assert not text.endswith("\n")
    assert all("final" not in json.loads(line) for line in text.split("\n")[:-1])


def test_names_are_masked_in_the_recorded_model_call_and_usage_sums_them(client):
    before = client.get("/api/usage/me").json()
    stream(client, "Is Fourways Logistics on KST-4471?")
    c = db.connect()
    prompt = c.execute("SELECT prompt FROM model_calls WHERE task = 'assistant' ORDER BY id DESC").fetchone()[0]
    c.close()
    assert "Fourways" not in prompt and "KST-4471" not in prompt and "[customer 1]" in prompt and "[link 2]" in prompt
    after = client.get("/api/usage/me").json()
    assert after["total"]["calls"] == before["total"]["calls"] + 1
    assert after["month"]["cost_usd"] > before["month"]["cost_usd"]


def test_attached_pdfs_are_read_and_unreadable_ones_said(client):
    report = events(stream(client, "make a report"))[-1]["final"]["documents"][0]
    pdf_id = report["id"].rsplit("/", 1)[1]
    assert client.get(report["id"]).headers["content-type"] == "application/pdf"
    read = events(stream(client, "what is in it?", [pdf_id]))[-1]["final"]["reply"]
    assert '"open-cases.pdf" has 1 page; it begins "' in read
    broken = upload(client, b"%PDF-1.4 nothing more", "broken.pdf").json()
    said = events(stream(client, "and this?", [broken["id"]]))[-1]["final"]["reply"]
    assert 'I could not read the PDF "broken.pdf"' in said


def test_confirm_acts_once_and_only_on_its_own_proposals(client, other):
    proposal = events(stream(client, "propose a message"))[-1]["final"]["proposals"][0]
    first = client.post("/api/assistant/confirm", json={"by": "x", "proposal": proposal})
    assert first.status_code == 200 and first.json()["kind"] == "message" and first.json()["sent"] is False
    assert client.post("/api/assistant/confirm", json={"proposal": proposal}).json() == first.json()
    assert client.post("/api/assistant/confirm", json={"proposal": {"id": "nope"}}).status_code == 404
    assert client.post("/api/assistant/confirm", json={"proposal": proposal}, headers=other).status_code == 404
    setting = events(stream(client, "change a setting"))[-1]["final"]["proposals"][0]
    assert setting["impact"]["can_undo"] and setting["impact"]["undo"]
    assert client.post("/api/assistant/confirm", json={"proposal": setting}).json()["kind"] == "setting"


def test_chat_without_streaming_answers_the_final(client):
    r = client.post("/api/assistant/chat", json={"messages": [{"role": "person", "text": "what is open"}]})
    assert r.status_code == 200 and "open cases" in r.json()["reply"]


def test_conversations_keep_every_turn_cleaned_per_person(client, other):
    turns = [{"id": str(i), "role": "person" if i % 2 == 0 else "assistant", "text": f"turn\u200b {i}"} for i in range(75)]
    saved = client.post("/api/conversations", json={"id": None, "messages": turns, "context": {"screen": "ask"}}).json()
    kept = client.get(f"/api/conversations/{saved['id']}").json()["messages"]
    assert len(kept) == 75 and kept[74]["text"] == "turn 74"
    listed = client.get("/api/conversations").json()
    assert listed[0]["id"] == saved["id"] and listed[0]["messages"] == 75 and listed[0]["title"] == "turn 0"
    again = client.post("/api/conversations", json={"id": saved["id"], "messages": turns[:3]}).json()
    assert again == saved and len(client.get(f"/api/conversations/{saved['id']}").json()["messages"]) == 3
    assert client.get(f"/api/conversations/{saved['id']}", headers=other).status_code == 404
    assert client.post("/api/conversations", json={"id": saved["id"], "messages": []}, headers=other).status_code == 404
    assert client.post(f"/api/conversations/{saved['id']}/archive").status_code == 200
    assert client.get("/api/conversations").json() == []


def test_org_me_has_the_voice_setting(client):
    assert client.get("/api/org/me").json()["voice"] == "on_device"


def test_word_documents_escape_their_text(client):
    r = client.post("/api/tools/word", json={"title": "Tom & Jerry <b>", "markdown": "# Heading\nTom & Jerry <b>\x01"})
    assert r.status_code == 200 and "Tom%20%20Jerry%20b.docx" in r.headers["content-disposition"]
    with zipfile.ZipFile(io.BytesIO(r.content)) as z:
        assert {"[Content_Types].xml", "_rels/.rels", "word/document.xml"} <= set(z.namelist())
        root = ElementTree.fromstring(z.read("word/document.xml"))
    texts = [t.text for t in root.iter("{http://schemas.openxmlformats.org/wordprocessingml/2006/main}t")]
    assert texts == ["Tom & Jerry <b>", "Heading", "Tom & Jerry <b>"]


def test_a_verdict_on_an_answer_needs_one_of_ones_own_answers(client, other):
    turns = [{"id": "p1", "role": "person", "text": "Why is Kestrel down?"}, {"id": "a1", "role": "assistant", "text": "A cut."}]
    client.post("/api/conversations", json={"id": None, "messages": turns})
    said = {"target": "answer", "verdict": "wrong", "note": "It was the dish"}
    assert client.post("/api/autonomy/feedback", json={**said, "id": "a1"}).json() == {"learned": True, "calls_judged": False}
    assert client.post("/api/autonomy/feedback", json={**said, "id": "p1"}).status_code == 404  # a question, not an answer
    assert client.post("/api/autonomy/feedback", json={**said, "id": "a1"}, headers=other).status_code == 404
