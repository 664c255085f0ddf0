-- The demo ISP's world: its network, its work and what the frame reads of it.
-- Only base facts live here; every count and badge is derived from them on read.
-- Times are ISO 8601 UTC texts ("2026-01-31T08:00:00Z"), so they sort as text.

-- The network: sites, the devices on them, the links between them.
CREATE TABLE sites (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL CHECK (kind IN ('data_centre', 'pop', 'tower', 'cabinet')),
    parent_id TEXT REFERENCES sites(id),
    lat REAL NOT NULL,
    lon REAL NOT NULL
);

CREATE TABLE suppliers (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL,
    contact TEXT
);

CREATE TABLE devices (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL,
    site_id TEXT NOT NULL REFERENCES sites(id),
    model TEXT,
    address TEXT
);

CREATE TABLE links (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL CHECK (kind IN ('fibre', 'supplier_circuit', 'radio')),
    a_site TEXT NOT NULL REFERENCES sites(id),
    b_site TEXT NOT NULL REFERENCES sites(id),
    supplier_id TEXT REFERENCES suppliers(id),
    circuit_ref TEXT,
    capacity_mbps INTEGER NOT NULL
);

CREATE TABLE customers (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    site_id TEXT NOT NULL REFERENCES sites(id),
    device_id TEXT REFERENCES devices(id),
    plan TEXT NOT NULL,
    sla_tier TEXT CHECK (sla_tier IS NULL OR sla_tier IN ('gold', 'silver'))
);

-- Other names that connected tools give the same thing.
CREATE TABLE thing_names (
    thing_id TEXT NOT NULL,
    alias TEXT NOT NULL,
    tool TEXT NOT NULL,
    PRIMARY KEY (thing_id, alias)
);

-- Every thing of the world under one shape: what the catalogue counts and search finds.
CREATE VIEW things AS
    SELECT id, 'site' AS kind, name FROM sites
    UNION ALL SELECT id, 'device', name FROM devices
    UNION ALL SELECT id, 'link', name FROM links
    UNION ALL SELECT id, 'customer', name FROM customers
    UNION ALL SELECT id, 'supplier', name FROM suppliers;

-- Connected tools and the events they sent.
CREATE TABLE sources (
    name TEXT PRIMARY KEY,
    label TEXT NOT NULL,
    kind TEXT NOT NULL,
    attached_at TEXT NOT NULL
);

CREATE TABLE source_events (
    id INTEGER PRIMARY KEY,
    source TEXT NOT NULL REFERENCES sources(name),
    at TEXT NOT NULL
);
CREATE INDEX source_events_at ON source_events(source, at);

-- Log line shapes the platform learned, and whether one waits for a person.
CREATE TABLE event_patterns (
    shape_key TEXT PRIMARY KEY,
    shape TEXT NOT NULL,
    waiting_for_a_person INTEGER NOT NULL DEFAULT 0,
    seen_at TEXT NOT NULL
);

-- Work: the watches that open cases, the cases, who they touch, what was done.
CREATE TABLE passes (
    key TEXT PRIMARY KEY,
    label TEXT NOT NULL
);

CREATE TABLE cases (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('open', 'investigating', 'resolved')),
    phase TEXT NOT NULL,
    about_id TEXT,
    opened_by TEXT NOT NULL,
    opened_at TEXT NOT NULL,
    resolved_at TEXT,
    ticket TEXT,
    owner TEXT NOT NULL DEFAULT 'noc',
    incident_type TEXT,
    cause_name TEXT,
    cause_statement TEXT
);
CREATE INDEX cases_status ON cases(status, opened_at);

CREATE TABLE case_customers (
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    customer_id TEXT NOT NULL REFERENCES customers(id),
    PRIMARY KEY (case_id, customer_id)
);

CREATE TABLE case_suppliers (
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    supplier_id TEXT NOT NULL REFERENCES suppliers(id),
    engaged_at TEXT NOT NULL,
    released_at TEXT,
    PRIMARY KEY (case_id, supplier_id)
);

CREATE TABLE activity (
    id TEXT PRIMARY KEY,
    case_id TEXT REFERENCES cases(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    label TEXT NOT NULL,
    outcome TEXT NOT NULL DEFAULT 'done',
    detail TEXT,
    actor TEXT NOT NULL,
    at TEXT NOT NULL
);
CREATE INDEX activity_at ON activity(at);

CREATE TABLE model_calls (
    id INTEGER PRIMARY KEY,
    case_id TEXT,
    task TEXT NOT NULL,
    model TEXT NOT NULL,
    provider TEXT NOT NULL,
    tokens INTEGER NOT NULL,
    cost_usd REAL NOT NULL,
    at TEXT NOT NULL
);

-- Changes the Vivad planned, in whatever state they are.
CREATE TABLE changes (
    id TEXT PRIMARY KEY,
    case_id TEXT,
    status TEXT NOT NULL CHECK (status IN
        ('proposed', 'awaiting_approval', 'approved', 'applied', 'verified', 'rejected', 'reverted', 'closed')),
    domain TEXT NOT NULL DEFAULT 'network',
    says TEXT NOT NULL,            -- JSON list of sentences
    diagnosis TEXT,
    confidence REAL,
    device_id TEXT,
    target_kind TEXT NOT NULL DEFAULT 'device',
    write_mode TEXT NOT NULL DEFAULT 'live',
    steps TEXT NOT NULL,           -- JSON list of steps
    risk_class TEXT NOT NULL CHECK (risk_class IN ('low', 'medium', 'high', 'critical')),
    risk_reasons TEXT NOT NULL,    -- JSON list
    reversibility TEXT CHECK (reversibility IS NULL OR reversibility IN ('R0', 'R1', 'R2', 'R3')),
    approvals_needed INTEGER NOT NULL DEFAULT 1,
    requested_by TEXT,
    requested_said TEXT,
    result TEXT,
    planned_at TEXT NOT NULL
);

CREATE TABLE change_decisions (
    change_id TEXT NOT NULL REFERENCES changes(id) ON DELETE CASCADE,
    decision TEXT NOT NULL CHECK (decision IN ('approve', 'reject')),
    by TEXT NOT NULL,
    why TEXT,
    at TEXT NOT NULL
);

-- The organisation: standing watches, what they noticed, questions for people.
CREATE TABLE watches (
    id TEXT PRIMARY KEY,
    says TEXT NOT NULL,
    case_id TEXT,
    set_by TEXT NOT NULL,
    created_at TEXT NOT NULL,
    stopped_at TEXT,
    stopped_by TEXT
);

CREATE TABLE notifications (
    id TEXT PRIMARY KEY,
    watch_id TEXT REFERENCES watches(id),
    case_id TEXT,
    says TEXT NOT NULL,
    text TEXT NOT NULL,
    at TEXT NOT NULL,
    read_at TEXT
);

CREATE TABLE questions (
    id TEXT PRIMARY KEY,
    says TEXT NOT NULL,
    why_asked TEXT NOT NULL,
    case_id TEXT,
    kind TEXT NOT NULL DEFAULT 'confirm',
    subject_id TEXT,
    attribute TEXT,
    asked_at TEXT NOT NULL,
    answered_at TEXT,
    verdict TEXT CHECK (verdict IS NULL OR verdict IN ('yes', 'no')),
    value TEXT,
    answered_by TEXT
);

CREATE TABLE lenses (
    id TEXT PRIMARY KEY,
    label TEXT NOT NULL,
    says TEXT NOT NULL,
    position INTEGER NOT NULL
);

-- What the catalogue declares, and the views people saved over it.
CREATE TABLE catalog_kinds (
    kind TEXT PRIMARY KEY,
    plural TEXT NOT NULL,
    pack TEXT,
    says TEXT NOT NULL,
    declared INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE views (
    id TEXT NOT NULL,
    owner TEXT NOT NULL DEFAULT '',  -- '' for the workspace's shared views
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    filter TEXT NOT NULL DEFAULT '[]',
    sort TEXT,
    columns TEXT,
    text TEXT NOT NULL DEFAULT '',
    layout TEXT NOT NULL DEFAULT 'table' CHECK (layout IN ('table', 'board')),
    grp TEXT,
    PRIMARY KEY (owner, id)
);

-- The model gateway: providers, the tasks and the models each task runs on.
CREATE TABLE gateway_settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

CREATE TABLE gateway_providers (
    name TEXT PRIMARY KEY,
    label TEXT NOT NULL,
    self_hosted INTEGER NOT NULL DEFAULT 0,
    built_in INTEGER NOT NULL DEFAULT 0,
    enabled INTEGER NOT NULL DEFAULT 1,
    unavailable TEXT,
    lite TEXT,
    fast TEXT,
    reasoning TEXT,
    cap_tokens INTEGER,
    position INTEGER NOT NULL
);

CREATE TABLE gateway_tasks (
    task TEXT PRIMARY KEY,
    skill TEXT NOT NULL,
    min_level INTEGER NOT NULL CHECK (min_level BETWEEN 1 AND 5),
    stakes TEXT NOT NULL,
    effort TEXT,
    pinned_by TEXT,
    position INTEGER NOT NULL
);

CREATE TABLE gateway_plan (
    task TEXT NOT NULL REFERENCES gateway_tasks(task) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    provider TEXT NOT NULL REFERENCES gateway_providers(name),
    tier TEXT NOT NULL CHECK (tier IN ('lite', 'fast', 'reasoning')),
    why TEXT NOT NULL,
    PRIMARY KEY (task, position)
);

-- Which areas' seed data has been laid, so a restart never brings back what people removed.
CREATE TABLE seeded_areas (
    area TEXT PRIMARY KEY,
    seeded_at TEXT NOT NULL
);
