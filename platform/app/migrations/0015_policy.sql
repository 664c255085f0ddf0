-- The Dedurar's policy: the few numbers that decide when it tickets, waits and
-- closes. Only changed settings have a row; the rest keep their defaults.
CREATE TABLE policy_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL,          -- JSON, in the setting's stored unit (seconds for minutes)
    changed_by TEXT NOT NULL,
    why TEXT NOT NULL,
    changed_at TEXT NOT NULL
);
