-- What the knowledge layer learns: raw log lines and the readings of their shapes, how far
-- each tool is believed for an attribute, a person's word on a fact, which tools take
-- writes, and the corrections staged for stale tools.

-- Raw syslog lines as the devices sent them; patterns are read from them.
CREATE TABLE syslog_lines (
    id INTEGER PRIMARY KEY,
    device_id TEXT,
    line TEXT NOT NULL,
    received_at TEXT NOT NULL
);
CREATE INDEX syslog_lines_at ON syslog_lines(received_at);

-- A reading of one shape: the model's (with its confidence) or a person's.
CREATE TABLE pattern_readings (
    id INTEGER PRIMARY KEY,
    shape_key TEXT NOT NULL,
    by TEXT NOT NULL,
    by_model INTEGER NOT NULL DEFAULT 0,
    state TEXT NOT NULL CHECK (state IN ('raise', 'clear', 'info')),
    event_type TEXT NOT NULL,
    probable_cause TEXT NOT NULL,
    severity TEXT NOT NULL CHECK (severity IN ('critical', 'major', 'minor', 'warning', 'indeterminate')),
    impact TEXT NOT NULL CHECK (impact IN ('unavailable', 'at_risk', 'degraded', 'none', 'unknown')),
    scope TEXT NOT NULL CHECK (scope IN ('device', 'port', 'adjacency', 'site')),
    confidence REAL,
    explanation TEXT NOT NULL DEFAULT '',
    at TEXT NOT NULL
);
CREATE INDEX pattern_readings_key ON pattern_readings(shape_key, at);

-- The hand-written shapes are replaced by the ones read from the lines.
DELETE FROM event_patterns;

-- How far a tool is believed for an attribute (0 to 1), learned from how often it was right.
CREATE TABLE tool_reliability (
    tool TEXT NOT NULL,
    attribute TEXT NOT NULL,
    reliability REAL NOT NULL CHECK (reliability BETWEEN 0 AND 1),
    PRIMARY KEY (tool, attribute)
);

-- A person's word on what a fact is.
CREATE TABLE fact_words (
    subject_id TEXT NOT NULL,
    attribute TEXT NOT NULL,
    value TEXT NOT NULL,
    by TEXT NOT NULL,
    at TEXT NOT NULL,
    PRIMARY KEY (subject_id, attribute)
);

-- How a tool is corrected: written where it takes writes, told through its owner otherwise.
-- A system of record is never written.
CREATE TABLE tool_roles (
    tool TEXT PRIMARY KEY,
    takes_writes INTEGER NOT NULL DEFAULT 0,
    system_of_record INTEGER NOT NULL DEFAULT 0,
    owner TEXT NOT NULL
);

-- The change staged to correct one tool's value of a fact.
CREATE TABLE fact_corrections (
    change_id TEXT NOT NULL REFERENCES changes(id) ON DELETE CASCADE,
    subject_id TEXT NOT NULL,
    attribute TEXT NOT NULL,
    tool TEXT NOT NULL,
    PRIMARY KEY (change_id, tool)
);
CREATE INDEX fact_corrections_fact ON fact_corrections(subject_id, attribute, tool);
