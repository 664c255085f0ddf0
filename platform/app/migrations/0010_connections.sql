-- Connections: what each source is and how it stands, its sealed credentials,
-- what its events carried, definitions with their versions, apps' tools.
ALTER TABLE sources ADD COLUMN enabled INTEGER NOT NULL DEFAULT 1;
ALTER TABLE sources ADD COLUMN on_trial INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sources ADD COLUMN write_mode TEXT NOT NULL DEFAULT 'read_only';
ALTER TABLE sources ADD COLUMN config TEXT NOT NULL DEFAULT '{}';
ALTER TABLE sources ADD COLUMN definition_id TEXT;
ALTER TABLE sources ADD COLUMN definition_version INTEGER;
ALTER TABLE sources ADD COLUMN health TEXT NOT NULL DEFAULT 'never_synced';
ALTER TABLE sources ADD COLUMN last_success_at TEXT;
ALTER TABLE sources ADD COLUMN last_error TEXT;
-- Sealed to the platform's key with the source's name as associated data.
ALTER TABLE sources ADD COLUMN secrets_sealed BLOB;
-- SHA-256 of the webhook's bearer secret; the secret itself is never kept.
ALTER TABLE sources ADD COLUMN webhook_secret_hash BLOB;

ALTER TABLE source_events ADD COLUMN payload TEXT;
ALTER TABLE source_events ADD COLUMN removed INTEGER NOT NULL DEFAULT 0;

-- Who attached, detached or looked at a source again, and why.
CREATE TABLE source_changes (
    id INTEGER PRIMARY KEY,
    source TEXT NOT NULL REFERENCES sources(name),
    action TEXT NOT NULL,
    by TEXT,
    why TEXT NOT NULL,
    at TEXT NOT NULL
);

CREATE TABLE adapters (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    about TEXT NOT NULL DEFAULT '',
    space TEXT NOT NULL,
    built_in INTEGER NOT NULL DEFAULT 0,
    tested_against TEXT
);

CREATE TABLE adapter_versions (
    adapter TEXT NOT NULL REFERENCES adapters(id),
    version INTEGER NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('proposed', 'approved', 'rejected')),
    definition TEXT NOT NULL,
    hash TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    proposed_by TEXT,
    proposed_at TEXT NOT NULL,
    decided_by TEXT,
    decided_at TEXT,
    why TEXT,
    -- What the tool answered at this version's last trial, per stream:
    -- {stream: {records, problems, made, error}}.
    trial TEXT NOT NULL DEFAULT '{}',
    PRIMARY KEY (adapter, version)
);

-- The version in force is the approved one decided last.
CREATE INDEX adapter_versions_decided ON adapter_versions(adapter, status, decided_at);

CREATE TABLE mcp_tools (
    connector TEXT NOT NULL REFERENCES sources(name),
    tool TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    args TEXT NOT NULL DEFAULT '[]',
    required TEXT NOT NULL DEFAULT '[]',
    read_only INTEGER NOT NULL DEFAULT 0,
    blocked TEXT,
    -- The hash of the tool's definition now, and when it was decided.
    definition_hash TEXT NOT NULL,
    decided_hash TEXT,
    klass TEXT CHECK (klass IN ('R0', 'R1', 'R2', 'R3')),
    object TEXT,
    object_alias TEXT,
    inverse TEXT,
    verify TEXT,
    suggested TEXT,
    read_map TEXT,
    map_draft TEXT,
    decided_by TEXT,
    why TEXT,
    PRIMARY KEY (connector, tool)
);

-- One-time sign-in states of apps; only their hash is kept.
CREATE TABLE oauth_states (
    state_hash TEXT PRIMARY KEY,
    connector TEXT NOT NULL REFERENCES sources(name),
    return_to TEXT NOT NULL,
    created_at TEXT NOT NULL,
    spent_at TEXT
);

CREATE TABLE programs (
    name TEXT PRIMARY KEY,
    licence TEXT NOT NULL,
    for_what TEXT NOT NULL,
    does TEXT NOT NULL,
    install TEXT NOT NULL,
    installed INTEGER NOT NULL DEFAULT 0
);
