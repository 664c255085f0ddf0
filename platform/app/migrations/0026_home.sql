-- Home: the workspace's arrangement (owner '') and each person's own.
CREATE TABLE home_arrangements (
    owner TEXT PRIMARY KEY,
    sections TEXT NOT NULL,   -- JSON list of {kind, view?, title?, rows}
    saved_at TEXT NOT NULL
);
