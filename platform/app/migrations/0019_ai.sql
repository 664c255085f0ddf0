-- The AI's credentials and choices: sealed keys and every use of one, pins of a model or an
-- effort to a task (for everyone or one person's own work), providers' addresses and keys,
-- model servers found nearby.

CREATE TABLE secrets (
    owner TEXT NOT NULL DEFAULT '',    -- '' for the organisation's keys, else the person's own
    name TEXT NOT NULL,
    hosts TEXT NOT NULL,               -- JSON list of the hosts it may be sent to
    about TEXT NOT NULL DEFAULT '',
    kind TEXT NOT NULL DEFAULT 'generic',
    sealed BLOB NOT NULL,              -- sealed to the platform's key, bound to name, owner, hosts and version
    hint TEXT,                         -- the last 4 characters, only for a value of 16 or more
    version INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    replace_by TEXT,
    last_used_at TEXT,
    PRIMARY KEY (owner, name)
);

CREATE TABLE secret_uses (
    id INTEGER PRIMARY KEY,
    owner TEXT NOT NULL,
    name TEXT NOT NULL,
    allowed INTEGER NOT NULL,
    purpose TEXT NOT NULL,
    host TEXT NOT NULL,
    actor TEXT NOT NULL,
    at TEXT NOT NULL
);
CREATE INDEX secret_uses_at ON secret_uses(at);

CREATE TABLE gateway_pins (
    scope TEXT NOT NULL,               -- '' for everyone, else the person whose own work it is
    task TEXT NOT NULL REFERENCES gateway_tasks(task) ON DELETE CASCADE,
    route TEXT,
    effort TEXT,
    advice_shown TEXT NOT NULL DEFAULT '[]',
    why TEXT NOT NULL DEFAULT '',
    by TEXT NOT NULL,
    at TEXT NOT NULL,
    PRIMARY KEY (scope, task)
);

ALTER TABLE gateway_providers ADD COLUMN base_url TEXT;
ALTER TABLE gateway_providers ADD COLUMN key_name TEXT;

CREATE TABLE nearby_servers (
    id TEXT PRIMARY KEY,
    label TEXT NOT NULL,
    base_url TEXT NOT NULL,
    added_as TEXT                      -- the provider it was added as, once used
);

CREATE TABLE nearby_models (
    server TEXT NOT NULL REFERENCES nearby_servers(id) ON DELETE CASCADE,
    id TEXT NOT NULL,
    context INTEGER,
    advice_level TEXT NOT NULL CHECK (advice_level IN ('good', 'low', 'too_small', 'unknown')),
    advice_says TEXT NOT NULL,
    raise_it TEXT,
    PRIMARY KEY (server, id)
);

CREATE INDEX model_calls_at ON model_calls(at);
