"""The peer of the intake benchmark: one POST route that reads and parses its JSON body and answers
at once, served by the platform's stack (FastAPI on uvicorn, the same options)."""
from __future__ import annotations

import json
import sys

import uvicorn
from fastapi import FastAPI, Request

sys.path.insert(0, sys.argv[2])
from app.limits import UVICORN_OPTIONS  # noqa: E402

app = FastAPI()


@app.get("/api/health")
def health() -> dict:
    return {"ok": True}


@app.post("/api/sources/{source}/webhook")
async def webhook(source: str, request: Request) -> dict:
    json.loads(await request.body())
    return {"received": 1, "removed": 0}


if __name__ == "__main__":
    uvicorn.run(app, host="127.0.0.1", port=int(sys.argv[1]), log_config=None, access_log=False, lifespan="off",
                server_header=False, **UVICORN_OPTIONS)
