-- The incident desk, its reviews and the work items: what an incident is known to be,
-- the evidence that came in, what was engaged and drafted, and what each model call was sent.

ALTER TABLE cases ADD COLUMN repeat_of TEXT;
ALTER TABLE cases ADD COLUMN ticket_due TEXT;
ALTER TABLE cases ADD COLUMN fault_domain TEXT;
ALTER TABLE cases ADD COLUMN priority TEXT;
ALTER TABLE cases ADD COLUMN cause_class TEXT;
ALTER TABLE cases ADD COLUMN cause_kind TEXT;
ALTER TABLE cases ADD COLUMN cause_confidence REAL;
ALTER TABLE cases ADD COLUMN cause_confirmed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cases ADD COLUMN our_side_cleared INTEGER;        -- 1, 0 or NULL when not checked
ALTER TABLE cases ADD COLUMN customer_action INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cases ADD COLUMN decision_reasons TEXT NOT NULL DEFAULT '[]';

ALTER TABLE case_customers ADD COLUMN seen_affected INTEGER NOT NULL DEFAULT 0;

-- What a thing on an incident's path is doing: its state, its part in it and the events seen there.
CREATE TABLE case_hops (
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    entity_id TEXT NOT NULL,
    state TEXT NOT NULL CHECK (state IN ('up', 'degraded', 'down')),
    role TEXT NOT NULL DEFAULT 'path' CHECK (role IN ('cause', 'path')),
    events INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (case_id, entity_id)
);

-- Alarms and clears that attached to an incident.
CREATE TABLE case_events (
    id TEXT PRIMARY KEY,
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    event_type TEXT NOT NULL,
    probable_cause TEXT,
    impact TEXT,
    problem INTEGER NOT NULL DEFAULT 1,
    at TEXT NOT NULL,
    since TEXT,
    host TEXT,
    interface TEXT,
    source TEXT,
    text TEXT
);
CREATE INDEX case_events_case ON case_events(case_id, at);

-- What the worker did, with what it read and wrote: the activity becomes the case's trail.
ALTER TABLE activity ADD COLUMN input TEXT;
ALTER TABLE activity ADD COLUMN output TEXT;

CREATE TABLE supplier_tickets (
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    supplier_id TEXT NOT NULL REFERENCES suppliers(id),
    channel TEXT NOT NULL,
    mode TEXT NOT NULL,
    their_ref TEXT,
    state TEXT NOT NULL,
    logged_at TEXT NOT NULL,
    acknowledged_at TEXT,
    eta TEXT,
    chases INTEGER NOT NULL DEFAULT 0,
    escalation_level INTEGER NOT NULL DEFAULT 0,
    ack_target_min INTEGER NOT NULL DEFAULT 30,
    cause TEXT,
    PRIMARY KEY (case_id, supplier_id, logged_at)
);

-- Messages held for a person's approval.
CREATE TABLE drafts (
    id TEXT PRIMARY KEY,
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    input TEXT NOT NULL,
    output TEXT NOT NULL,
    approved_at TEXT,
    approved_by TEXT,
    approved_text TEXT
);

-- Engagements held back by the fact check.
CREATE TABLE held_engagements (
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    engagement TEXT NOT NULL,
    party TEXT NOT NULL,
    decision TEXT NOT NULL CHECK (decision IN ('proceed', 'acquire', 'ask_human', 'escalate', 'abstain')),
    gaps TEXT NOT NULL,
    why TEXT NOT NULL,
    PRIMARY KEY (case_id, engagement, party)
);

-- What the worker posts on an incident at the shift change.
CREATE TABLE briefings (
    case_id TEXT PRIMARY KEY REFERENCES cases(id) ON DELETE CASCADE,
    overlay_next TEXT NOT NULL,
    for_people TEXT NOT NULL,
    posted_at TEXT NOT NULL
);

-- The review's measured moments, its targets, customer tickets and the written summary.
CREATE TABLE case_moments (
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    at TEXT NOT NULL,
    who TEXT NOT NULL,
    PRIMARY KEY (case_id, name)
);

CREATE TABLE review_targets (
    name TEXT PRIMARY KEY,          -- "from→to" of two moments
    label TEXT NOT NULL,
    target_min INTEGER,
    who TEXT NOT NULL,
    position INTEGER NOT NULL
);

CREATE TABLE customer_tickets (
    ticket TEXT PRIMARY KEY,
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    customer_id TEXT NOT NULL REFERENCES customers(id),
    reported_at TEXT NOT NULL,
    first_person TEXT,
    first_reply_at TEXT,
    linked_at TEXT,
    updates INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE review_narratives (
    case_id TEXT PRIMARY KEY REFERENCES cases(id) ON DELETE CASCADE,
    summary TEXT NOT NULL,
    went_well TEXT NOT NULL,
    to_improve TEXT NOT NULL,
    written_at TEXT NOT NULL
);

-- What each model call was given and gave back; the masked form is made on read.
ALTER TABLE model_calls ADD COLUMN input_tokens INTEGER;
ALTER TABLE model_calls ADD COLUMN output_tokens INTEGER;
ALTER TABLE model_calls ADD COLUMN input TEXT;
ALTER TABLE model_calls ADD COLUMN output TEXT;

-- People the platform knows by name, whose names never leave it.
CREATE TABLE known_people (
    name TEXT PRIMARY KEY
);

-- Work items: cases of the work space, with their conversation, steps and what was kept.
CREATE TABLE work_items (
    case_id TEXT PRIMARY KEY REFERENCES cases(id) ON DELETE CASCADE,
    opened_by TEXT NOT NULL,
    understanding TEXT NOT NULL DEFAULT '',
    asked TEXT NOT NULL DEFAULT '',
    ask INTEGER NOT NULL DEFAULT 0,
    from_case TEXT,
    episode TEXT
);

CREATE TABLE work_thread (
    id INTEGER PRIMARY KEY,
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    asked TEXT,
    answered TEXT,
    by TEXT,
    at TEXT NOT NULL
);

CREATE TABLE work_steps (
    id INTEGER PRIMARY KEY,
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    says TEXT,
    action TEXT NOT NULL,
    why TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'proposed',
    change_id TEXT REFERENCES changes(id)
);

CREATE TABLE work_lessons (
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    subject_name TEXT NOT NULL,
    text TEXT NOT NULL
);

CREATE TABLE work_refusals (
    case_id TEXT NOT NULL REFERENCES cases(id) ON DELETE CASCADE,
    action TEXT NOT NULL,
    why TEXT NOT NULL
);
