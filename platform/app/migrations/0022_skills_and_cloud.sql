-- Skills: built in or imported (instructions in the Agent Skills format), and which are pinned.
CREATE TABLE skills (
    name TEXT PRIMARY KEY,
    description TEXT NOT NULL,
    origin TEXT NOT NULL CHECK (origin IN ('built_in', 'imported')),
    acts TEXT NOT NULL DEFAULT '[]',      -- JSON list of tool ids it may propose changes to
    scripts TEXT NOT NULL DEFAULT '[]',   -- JSON list of script names, listed and never run
    body TEXT NOT NULL DEFAULT '',        -- the cleaned SKILL.md
    added_by TEXT,
    added_at TEXT NOT NULL
);

CREATE TABLE skill_pins (
    skill TEXT PRIMARY KEY REFERENCES skills(name),
    pinned_by TEXT,
    pinned_at TEXT NOT NULL,
    drafted_order TEXT                    -- the standing order drafted when an acting skill was pinned
);

-- Cloud: the templates a setup is planned from, the accounts (credentials sealed),
-- the setups the platform runs, what the accounts hold, and which change belongs to which setup.
CREATE TABLE cloud_templates (
    id TEXT PRIMARY KEY,
    label TEXT NOT NULL,
    about TEXT NOT NULL,
    provider TEXT,                        -- none: needs no cloud account
    fields TEXT NOT NULL,                 -- JSON list of {name, label, type, values, optional, min, max, help}
    resources TEXT NOT NULL               -- JSON list of {type, name, replaced_by (fields that force a new resource)}
);

CREATE TABLE cloud_accounts (
    name TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    variables TEXT NOT NULL,              -- JSON list of the variable names held
    sealed BLOB NOT NULL,                 -- the credentials, sealed to the platform's key
    discover INTEGER NOT NULL DEFAULT 0,
    regions TEXT NOT NULL DEFAULT '[]',
    kept_by TEXT,
    why TEXT NOT NULL,
    kept_at TEXT NOT NULL
);

CREATE TABLE cloud_setups (
    workspace TEXT PRIMARY KEY,
    template TEXT REFERENCES cloud_templates(id),
    account TEXT REFERENCES cloud_accounts(name),
    form TEXT,                            -- JSON: setting name to value, as last applied
    live_since TEXT,
    drift_says TEXT,                      -- what was changed by hand; none when it holds
    drift_at TEXT,
    drift_case TEXT
);

CREATE TABLE cloud_resources (
    id TEXT PRIMARY KEY,
    type TEXT NOT NULL,
    name TEXT NOT NULL,
    account TEXT REFERENCES cloud_accounts(name),
    setup TEXT REFERENCES cloud_setups(workspace),  -- none: nothing here manages it
    region TEXT,
    seen_at TEXT NOT NULL
);
CREATE INDEX cloud_resources_setup ON cloud_resources(setup);

CREATE TABLE cloud_changes (
    change_id TEXT PRIMARY KEY REFERENCES changes(id),
    workspace TEXT NOT NULL REFERENCES cloud_setups(workspace),
    template TEXT NOT NULL,
    form TEXT NOT NULL,
    undo_drift INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX cloud_changes_setup ON cloud_changes(workspace);
