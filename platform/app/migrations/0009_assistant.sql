-- The assistant: files people attach (kept sealed), kept conversations, the proposals it made
-- and what confirming them did, and whose question each model call answered.

CREATE TABLE files (
    id TEXT PRIMARY KEY,
    owner TEXT NOT NULL,
    name TEXT NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('image', 'pdf', 'text')),
    media_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    sealed BLOB NOT NULL,
    at TEXT NOT NULL
);
CREATE INDEX files_owner ON files(owner, at);

CREATE TABLE conversations (
    id TEXT PRIMARY KEY,
    owner TEXT NOT NULL,
    title TEXT NOT NULL,
    messages TEXT NOT NULL,   -- JSON list of turns, every one kept
    context TEXT,
    updated_at TEXT NOT NULL,
    archived_at TEXT
);
CREATE INDEX conversations_owner ON conversations(owner, updated_at);

CREATE TABLE assistant_proposals (
    id TEXT PRIMARY KEY,
    owner TEXT NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('message', 'setting', 'fact', 'action')),
    proposal TEXT NOT NULL,   -- JSON, as the person was shown it
    result TEXT,              -- JSON of the first confirmation; a repeat answers it again
    confirmed_at TEXT
);

CREATE TABLE org_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
INSERT INTO org_settings (key, value) VALUES ('voice', 'on_device'), ('assistant_budget_usd', '25');

ALTER TABLE model_calls ADD COLUMN person TEXT;
ALTER TABLE model_calls ADD COLUMN prompt TEXT;  -- what the model was sent, known names masked
