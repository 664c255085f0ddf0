-- The Store: what can be added, who asked for what, and the workspace's storage.
CREATE TABLE store_items (
    id TEXT PRIMARY KEY,
    position INTEGER NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('connector', 'tool', 'model')),
    name TEXT NOT NULL,
    about TEXT NOT NULL,
    way TEXT NOT NULL,
    install_mb REAL NOT NULL DEFAULT 0,
    monthly_mb REAL NOT NULL DEFAULT 0,
    installed INTEGER NOT NULL DEFAULT 0,
    enabled INTEGER NOT NULL DEFAULT 0,
    needs TEXT,
    refused TEXT,
    in_use_as TEXT NOT NULL DEFAULT '[]',
    licence TEXT,
    licence_class TEXT NOT NULL DEFAULT 'unknown' CHECK (licence_class IN ('permissive', 'copyleft', 'unknown')),
    install_hint TEXT,
    -- A container tool's image and whether its trial ran.
    image TEXT,
    tried_at TEXT
);

-- The organisation's chosen starting set, in its order.
CREATE TABLE start_choices (
    item TEXT PRIMARY KEY REFERENCES store_items(id),
    position INTEGER NOT NULL
);

CREATE TABLE store_requests (
    id INTEGER PRIMARY KEY,
    item TEXT REFERENCES store_items(id),
    what TEXT NOT NULL,
    why TEXT NOT NULL,
    by TEXT,
    at TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'waiting' CHECK (status IN ('waiting', 'approved', 'declined')),
    decided_by TEXT,
    decided_at TEXT,
    decision_why TEXT
);

CREATE TABLE store_research (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    homepage TEXT,
    wants TEXT NOT NULL,
    found TEXT NOT NULL,
    by TEXT,
    at TEXT NOT NULL
);

-- One row: the workspace's storage as it is set.
CREATE TABLE storage (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    allocated_mb INTEGER NOT NULL,
    ceiling_mb INTEGER NOT NULL,
    auto_grow INTEGER NOT NULL DEFAULT 0
);

-- What was measured, newest last: each table's size and the tool images.
CREATE TABLE storage_measures (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    tables_mb TEXT NOT NULL,
    images_mb REAL NOT NULL
);

CREATE TABLE storage_history (
    id INTEGER PRIMARY KEY,
    from_mb INTEGER NOT NULL,
    to_mb INTEGER NOT NULL,
    automatic INTEGER NOT NULL DEFAULT 0,
    by TEXT,
    why TEXT NOT NULL,
    at TEXT NOT NULL
);

CREATE TABLE storage_requests (
    id INTEGER PRIMARY KEY,
    mb INTEGER NOT NULL,
    why TEXT NOT NULL,
    by TEXT,
    at TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'waiting' CHECK (status IN ('waiting', 'approved', 'declined')),
    decided_by TEXT,
    decided_at TEXT,
    decision_why TEXT
);
