"""Mail from the platform: each message is written as a file into the outbox folder."""
from __future__ import annotations

import time
from email.message import EmailMessage
from pathlib import Path

from app.secrets_hash import new_token


def send(outbox: Path, to: str, subject: str, body: str) -> Path:
    message = EmailMessage()
    message["From"] = "Vostrelane <no-reply@vostrelane.invalid>"
    message["To"] = to
    message["Subject"] = subject
    message.set_content(body)
    outbox.mkdir(parents=True, exist_ok=True)
    path = outbox / f"{time.time_ns()}-{new_token(6)}.eml"
    temporary = path.with_suffix(".part")
    temporary.write_bytes(message.as_bytes())
    temporary.replace(path)  # readers never see half a message
    return path
