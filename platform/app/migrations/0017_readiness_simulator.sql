-- Readiness and the simulator: a practice target the practice change really writes to, every call recorded before
-- it is sent, and each practice run with what it found on read-back.
CREATE TABLE practice_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL,
    practice_value TEXT NOT NULL      -- what the practice change sets before it is undone
);
INSERT INTO practice_settings (key, value, practice_value) VALUES
    ('login_banner', 'Authorised use only', 'Authorised use only (practice)'),
    ('ntp_note', 'isando time servers', 'isando time servers, practice run');

CREATE TABLE practice_runs (
    id TEXT PRIMARY KEY,
    started_at TEXT NOT NULL,
    status TEXT,
    restored INTEGER,
    by TEXT
);

CREATE TABLE practice_calls (
    id INTEGER PRIMARY KEY,
    run_id TEXT NOT NULL REFERENCES practice_runs (id),
    kind TEXT NOT NULL CHECK (kind IN ('forward', 'compensate')),
    setting TEXT NOT NULL,
    value TEXT NOT NULL,
    recorded_at TEXT NOT NULL,
    sent INTEGER NOT NULL DEFAULT 0
);

-- The simulator: faults injected into the demo network, each with the case it opened.
CREATE TABLE sim_faults (
    id TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    target TEXT NOT NULL,            -- the entity id the fault acts on
    target_text TEXT NOT NULL,       -- as it was asked for
    params TEXT NOT NULL,            -- JSON
    started_at TEXT NOT NULL,
    cleared_at TEXT,
    case_id TEXT
);

-- How long each site's batteries carry it after the mains fail.
CREATE TABLE site_power (
    site_id TEXT PRIMARY KEY REFERENCES sites (id),
    battery_minutes REAL NOT NULL CHECK (battery_minutes >= 0)
);
