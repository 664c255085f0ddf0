-- Suppliers who take faults only on their own web site: the portal agent's recipes, the
-- versions it proposes when a supplier's page changes, and what its runs did.

CREATE TABLE portal_recipes (
    recipe TEXT PRIMARY KEY,
    portal TEXT NOT NULL,
    supplier_id TEXT REFERENCES suppliers(id),
    active_version INTEGER,
    operations TEXT NOT NULL,  -- JSON list of operation names
    error TEXT                 -- why the recipe could not be loaded, when it could not
);

CREATE TABLE portal_versions (
    recipe TEXT NOT NULL REFERENCES portal_recipes(recipe),
    version INTEGER NOT NULL,
    state TEXT NOT NULL CHECK (state IN ('waiting', 'active', 'retired', 'rejected')),
    proposed_at TEXT NOT NULL,
    intent TEXT NOT NULL,
    operation TEXT NOT NULL,
    was TEXT NOT NULL,         -- JSON list of the locators used before
    now TEXT NOT NULL,         -- JSON of the proposed locator
    why TEXT NOT NULL,
    decided_by TEXT,
    decided_why TEXT,
    decided_at TEXT,
    PRIMARY KEY (recipe, version)
);

CREATE TABLE portal_runs (
    id INTEGER PRIMARY KEY,
    recipe TEXT NOT NULL REFERENCES portal_recipes(recipe),
    at TEXT NOT NULL,
    kind TEXT NOT NULL,
    intent TEXT,
    why TEXT
);
CREATE INDEX portal_runs_recipe ON portal_runs(recipe, at);
