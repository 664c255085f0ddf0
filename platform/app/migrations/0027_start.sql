-- First start: the organisation's chosen way in, the tools it still has to connect, the skills it asked for.
CREATE TABLE start_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    mode TEXT CHECK (mode IS NULL OR mode IN ('guided', 'builder')),
    role TEXT,
    skills TEXT NOT NULL DEFAULT '[]',
    chosen_at TEXT
);

CREATE TABLE start_queue (
    position INTEGER PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    suggestion INTEGER NOT NULL DEFAULT 0   -- 1 when the Store must first find out how
);
