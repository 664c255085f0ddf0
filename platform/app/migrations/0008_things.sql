-- What the tools say about things beyond the world's own tables: billing figures, the values
-- a second tool claims (where the tools disagree), the changes an action planned on a thing,
-- and the notes people add.

CREATE TABLE customer_billing (
    customer_id TEXT PRIMARY KEY REFERENCES customers(id),
    monthly_fee REAL NOT NULL,
    past_due REAL NOT NULL DEFAULT 0
);

-- A value a tool gives for an attribute; a thing is disputed where a claim differs from the record.
CREATE TABLE thing_claims (
    thing_id TEXT NOT NULL,
    attribute TEXT NOT NULL,
    tool TEXT NOT NULL,
    value TEXT NOT NULL,
    at TEXT NOT NULL,
    PRIMARY KEY (thing_id, attribute, tool)
);

CREATE TABLE change_things (
    change_id TEXT NOT NULL REFERENCES changes(id) ON DELETE CASCADE,
    thing_id TEXT NOT NULL,
    PRIMARY KEY (change_id, thing_id)
);

CREATE TABLE thing_notes (
    id INTEGER PRIMARY KEY,
    thing_id TEXT NOT NULL,
    note TEXT NOT NULL,
    by TEXT NOT NULL,
    at TEXT NOT NULL
);
CREATE INDEX thing_notes_thing ON thing_notes(thing_id, at);

-- Saved views compare with "="; older seeds wrote "is".
UPDATE views SET filter = replace(filter, '"op": "is"', '"op": "="');
