-- Changes in every state the change engine knows, the router readings they act on,
-- their progress trail, what each waits for, the gap checks of cases and verdicts on plans.

-- The table is rebuilt to widen its status check; old states map onto the new ones.
CREATE TABLE changes_next (
    id TEXT PRIMARY KEY,
    case_id TEXT,
    status TEXT NOT NULL CHECK (status IN
        ('proposed', 'awaiting_approval', 'approved', 'applying', 'verifying', 'compensating', 'committed',
         'rolled_back', 'needs_human', 'closed', 'rejected', 'expired', 'drafted', 'refused')),
    domain TEXT NOT NULL DEFAULT 'network',
    says TEXT NOT NULL,            -- JSON list of sentences
    diagnosis TEXT,
    confidence REAL,
    device_id TEXT,
    target_kind TEXT NOT NULL DEFAULT 'device' CHECK (target_kind IN ('device', 'cloud', 'tool')),
    write_mode TEXT NOT NULL DEFAULT 'live',
    steps TEXT NOT NULL,           -- JSON list of steps, exactly as answered
    risk_class TEXT NOT NULL CHECK (risk_class IN ('low', 'medium', 'high', 'critical')),
    risk_reasons TEXT NOT NULL,    -- JSON list
    reversibility TEXT CHECK (reversibility IS NULL OR reversibility IN ('R0', 'R1', 'R2', 'R3')),
    approvals_needed INTEGER NOT NULL DEFAULT 1,
    approvers_only INTEGER NOT NULL DEFAULT 0,
    requested_by TEXT,
    requested_said TEXT,
    result TEXT,
    planned_at TEXT NOT NULL,
    legacy INTEGER NOT NULL DEFAULT 0,
    scenario TEXT,                 -- JSON: what the change does to the network graph
    details TEXT NOT NULL DEFAULT '{}', -- JSON: candidates, chosen, precedent, reach notes, conflicts
    outcome TEXT,                  -- JSON: reasoning, drafted, verified, not_read_back
    run_requested_at TEXT,         -- set when approved here: the runner takes it up
    reverts_id TEXT                -- the change this one puts back
);

INSERT INTO changes_next (id, case_id, status, domain, says, diagnosis, confidence, device_id, target_kind, write_mode,
                          steps, risk_class, risk_reasons, reversibility, approvals_needed, requested_by,
                          requested_said, result, planned_at)
    SELECT id, case_id,
           CASE status WHEN 'applied' THEN 'committed' WHEN 'verified' THEN 'committed'
                       WHEN 'reverted' THEN 'rolled_back' ELSE status END,
           domain, says, diagnosis, confidence, device_id, target_kind, write_mode, steps, risk_class, risk_reasons,
           reversibility, approvals_needed, requested_by, requested_said, result, planned_at
    FROM changes;

CREATE TABLE change_decisions_next (
    change_id TEXT NOT NULL REFERENCES changes_next(id) ON DELETE CASCADE,
    decision TEXT NOT NULL CHECK (decision IN ('approve', 'reject')),
    by TEXT NOT NULL,
    why TEXT,
    unsafe INTEGER NOT NULL DEFAULT 0,
    at TEXT NOT NULL
);
INSERT INTO change_decisions_next (change_id, decision, by, why, at)
    SELECT change_id, decision, by, why, at FROM change_decisions;

DROP TABLE change_decisions;
DROP TABLE changes;
ALTER TABLE changes_next RENAME TO changes;
ALTER TABLE change_decisions_next RENAME TO change_decisions;
CREATE INDEX changes_status ON changes(status, planned_at);
CREATE INDEX change_decisions_change ON change_decisions(change_id, at);

-- Progress of a change: the engine's events in order.
CREATE TABLE change_trail (
    id INTEGER PRIMARY KEY,
    change_id TEXT NOT NULL REFERENCES changes(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    actor TEXT NOT NULL,
    at TEXT NOT NULL
);
CREATE INDEX change_trail_change ON change_trail(change_id, id);

-- What must be done before a change may run.
CREATE TABLE change_waits (
    change_id TEXT NOT NULL REFERENCES changes(id) ON DELETE CASCADE,
    waits_for TEXT NOT NULL REFERENCES changes(id),
    PRIMARY KEY (change_id, waits_for)
);

-- The platform's reading of each router's menus: menu path to its rows, as the router answers.
CREATE TABLE device_menus (
    device_id TEXT NOT NULL REFERENCES devices(id),
    menu TEXT NOT NULL,
    rows TEXT NOT NULL,            -- JSON list of rows, each a dict of texts
    read_at TEXT NOT NULL,
    PRIMARY KEY (device_id, menu)
);

-- Whether the platform may write to a router, or only records what it would send.
ALTER TABLE devices ADD COLUMN write_mode TEXT NOT NULL DEFAULT 'live' CHECK (write_mode IN ('live', 'draft'));

-- The change engine's switches and timings.
CREATE TABLE change_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
INSERT INTO change_settings (key, value) VALUES ('enabled', '1'), ('auto_low', '0'), ('verify_s', '300'),
                                                ('confirm_s', '600');

-- The fact check that runs before a fix is planned for a case.
CREATE TABLE gap_checks (
    case_id TEXT PRIMARY KEY,
    decision TEXT NOT NULL CHECK (decision IN ('proceed', 'acquire', 'ask_human', 'escalate', 'abstain')),
    gaps TEXT NOT NULL,            -- JSON list of {required {says}, problem, believed}
    why TEXT NOT NULL,
    checked_at TEXT NOT NULL
);

-- What people said about a plan or a finding the AI made.
CREATE TABLE feedback (
    id INTEGER PRIMARY KEY,
    target TEXT NOT NULL,
    target_id TEXT NOT NULL,
    verdict TEXT NOT NULL CHECK (verdict IN ('right', 'partly', 'wrong')),
    note TEXT NOT NULL,
    by TEXT,
    at TEXT NOT NULL
);

-- One number that moves whenever the network's inventory changes, so its graph is rebuilt only then.
CREATE TABLE world_version (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    version INTEGER NOT NULL
);
INSERT INTO world_version (id, version) VALUES (1, 0);

CREATE TRIGGER sites_moved_i AFTER INSERT ON sites BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER sites_moved_u AFTER UPDATE ON sites BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER sites_moved_d AFTER DELETE ON sites BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER devices_moved_i AFTER INSERT ON devices BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER devices_moved_u AFTER UPDATE ON devices BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER devices_moved_d AFTER DELETE ON devices BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER links_moved_i AFTER INSERT ON links BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER links_moved_u AFTER UPDATE ON links BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER links_moved_d AFTER DELETE ON links BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER customers_moved_i AFTER INSERT ON customers BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER customers_moved_u AFTER UPDATE ON customers BEGIN UPDATE world_version SET version = version + 1; END;
CREATE TRIGGER customers_moved_d AFTER DELETE ON customers BEGIN UPDATE world_version SET version = version + 1; END;
