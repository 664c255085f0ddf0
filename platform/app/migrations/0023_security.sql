-- Security: findings the tools reported, the cases opened from them with their trail,
-- containments planned as changes, and where containment is applied.
CREATE TABLE security_findings (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    severity TEXT NOT NULL,
    open INTEGER NOT NULL DEFAULT 1,
    status TEXT NOT NULL,                 -- its status in the tool that found it
    source_address TEXT,
    target_address TEXT,
    device_id TEXT REFERENCES devices(id),
    tool TEXT REFERENCES sources(name),
    first_seen TEXT NOT NULL,
    last_said TEXT NOT NULL
);
CREATE INDEX security_findings_open ON security_findings(open, severity);

CREATE TABLE security_cases (
    id TEXT PRIMARY KEY,
    finding_id TEXT NOT NULL REFERENCES security_findings(id),
    title TEXT NOT NULL,
    says TEXT NOT NULL,
    opened_at TEXT NOT NULL,
    resolved_at TEXT
);
CREATE INDEX security_cases_finding ON security_cases(finding_id);

CREATE TABLE security_case_trail (
    id INTEGER PRIMARY KEY,
    case_id TEXT NOT NULL REFERENCES security_cases(id),
    kind TEXT NOT NULL,
    why TEXT NOT NULL,
    at TEXT NOT NULL
);
CREATE INDEX security_case_trail_case ON security_case_trail(case_id, id);

CREATE TABLE containments (
    change_id TEXT PRIMARY KEY REFERENCES changes(id),
    finding_id TEXT REFERENCES security_findings(id),
    operation TEXT NOT NULL CHECK (operation IN ('quarantine_address', 'block_address')),
    address TEXT NOT NULL,
    hours INTEGER NOT NULL,
    reason TEXT NOT NULL,
    edge TEXT NOT NULL                    -- the router it is applied at, by its name
);
CREATE INDEX containments_address ON containments(address);

CREATE TABLE security_settings (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    edge TEXT,                            -- the edge router, by its name
    propose_blocks INTEGER NOT NULL DEFAULT 1,
    own_networks TEXT NOT NULL DEFAULT '[]',
    changed_by TEXT,
    changed_at TEXT
);
INSERT INTO security_settings (id) VALUES (1);

-- Every change to where containment is applied, with who made it.
CREATE TABLE security_settings_changes (
    id INTEGER PRIMARY KEY,
    edge TEXT,
    propose_blocks INTEGER NOT NULL,
    own_networks TEXT NOT NULL,
    by TEXT,
    at TEXT NOT NULL
);

-- Cloud resources and security findings are things too, each with its own page.
DROP VIEW things;
CREATE VIEW things AS
    SELECT id, 'site' AS kind, name FROM sites
    UNION ALL SELECT id, 'device', name FROM devices
    UNION ALL SELECT id, 'link', name FROM links
    UNION ALL SELECT id, 'customer', name FROM customers
    UNION ALL SELECT id, 'supplier', name FROM suppliers
    UNION ALL SELECT id, 'cloud_resource', name FROM cloud_resources
    UNION ALL SELECT id, 'finding', title FROM security_findings;
