-- Each person's own view: what they look after first and how the wall is laid out.
-- A person without a row sees the standard view.
CREATE TABLE personal_views (
    person TEXT PRIMARY KEY,
    focus_sites TEXT NOT NULL DEFAULT '[]',      -- JSON list of site names
    focus_suppliers TEXT NOT NULL DEFAULT '[]',  -- JSON list of supplier names
    sla_first INTEGER NOT NULL DEFAULT 0,
    panel_order TEXT NOT NULL,                   -- JSON list of the wall's panel keys
    density TEXT NOT NULL DEFAULT 'comfortable' CHECK (density IN ('comfortable', 'compact')),
    notes TEXT NOT NULL DEFAULT '',
    saved_at TEXT NOT NULL
);
