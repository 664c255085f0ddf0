-- Autonomy: the kinds of change the platform tracks, what came of each change of a kind, the
-- ceilings people set, standing orders, and the background agents with their switches.
CREATE TABLE autonomy_operations (
    action_type TEXT NOT NULL,
    target_kind TEXT NOT NULL,
    product TEXT NOT NULL,            -- a product name, or '*' for any
    model_version TEXT NOT NULL DEFAULT '',
    base_risk TEXT NOT NULL CHECK (base_risk IN ('low', 'medium', 'high', 'critical')),
    PRIMARY KEY (action_type, target_kind, product, model_version)
);

CREATE TABLE autonomy_outcomes (
    id INTEGER PRIMARY KEY,
    action_type TEXT NOT NULL,
    target_kind TEXT NOT NULL,
    product TEXT NOT NULL,
    model_version TEXT NOT NULL DEFAULT '',
    outcome TEXT NOT NULL CHECK (outcome IN ('success', 'failure', 'unsafe')),
    at TEXT NOT NULL,
    FOREIGN KEY (action_type, target_kind, product, model_version)
        REFERENCES autonomy_operations (action_type, target_kind, product, model_version)
);
CREATE INDEX autonomy_outcomes_operation ON autonomy_outcomes (action_type, target_kind, product, model_version);

CREATE TABLE autonomy_ceilings (
    action_type TEXT PRIMARY KEY,
    ceiling TEXT NOT NULL CHECK (ceiling IN ('L0', 'L1', 'L2', 'L3', 'L4')),
    by TEXT NOT NULL,
    why TEXT NOT NULL,
    at TEXT NOT NULL
);

CREATE TABLE standing_orders (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    operations TEXT NOT NULL,         -- JSON list of action types
    state TEXT NOT NULL CHECK (state IN ('draft', 'active', 'suspended', 'expired', 'withdrawn')),
    max_risk TEXT NOT NULL CHECK (max_risk IN ('low', 'medium')),
    max_customers INTEGER NOT NULL CHECK (max_customers >= 0),
    budget_per_hour INTEGER NOT NULL CHECK (budget_per_hour >= 0),
    windows TEXT NOT NULL,            -- JSON list of "HH:MM-HH:MM"
    valid_until TEXT NOT NULL,
    why TEXT NOT NULL,
    created_by TEXT NOT NULL,
    created_at TEXT NOT NULL,
    approved_by TEXT
);

CREATE TABLE standing_order_decisions (
    id INTEGER PRIMARY KEY,
    order_id TEXT NOT NULL REFERENCES standing_orders (id),
    decision TEXT NOT NULL,
    by TEXT NOT NULL,
    why TEXT NOT NULL,
    at TEXT NOT NULL
);

CREATE TABLE background_agents (
    id TEXT PRIMARY KEY,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    does TEXT NOT NULL,
    never_alone TEXT NOT NULL,
    setting TEXT,                     -- the agent_settings key that switches it, or none
    display TEXT NOT NULL DEFAULT ''  -- how an agent without a setting reads
);

CREATE TABLE agent_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL,
    choices TEXT NOT NULL,            -- JSON list of the values it may take
    by TEXT,
    why TEXT,
    at TEXT
);
CREATE TABLE personal_agents (
    id INTEGER PRIMARY KEY,
    person TEXT NOT NULL,
    text TEXT NOT NULL
);
