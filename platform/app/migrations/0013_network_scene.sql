-- What the 3D map and the wall's risk panel need beyond the inventory.

-- How devices hang together: each device's uplink, its maker and the role it plays.
ALTER TABLE devices ADD COLUMN uplink_id TEXT REFERENCES devices(id);
ALTER TABLE devices ADD COLUMN vendor TEXT;
ALTER TABLE devices ADD COLUMN label TEXT;
-- A UPS's minutes of battery at today's load.
ALTER TABLE devices ADD COLUMN battery_minutes INTEGER;
-- The devices a link ends on (NULL where only the sites are known).
ALTER TABLE links ADD COLUMN a_device TEXT REFERENCES devices(id);
ALTER TABLE links ADD COLUMN b_device TEXT REFERENCES devices(id);
-- Where a site draws power from now: mains, battery or generator (NULL: not known).
ALTER TABLE sites ADD COLUMN power_source TEXT;

-- What the tools last reported of a device, link or customer; nothing reported means up.
CREATE TABLE reported_states (
    thing_id TEXT PRIMARY KEY,
    state TEXT NOT NULL CHECK (state IN ('up', 'degraded', 'down')),
    reported_by TEXT NOT NULL,
    at TEXT NOT NULL
);

-- Warnings from outside feeds and reports by people of what is happening near the network.
CREATE TABLE advisories (
    id TEXT PRIMARY KEY,
    kind TEXT NOT NULL CHECK (kind IN
        ('flood', 'storm', 'earthquake', 'fire', 'construction', 'power', 'unrest', 'vandalism', 'other')),
    title TEXT NOT NULL,
    severity TEXT NOT NULL CHECK (severity IN ('Extreme', 'Severe', 'Moderate', 'Minor', 'Unknown')),
    certainty TEXT NOT NULL,
    can_cause TEXT NOT NULL DEFAULT '[]',  -- JSON list of texts
    area TEXT NOT NULL,                    -- JSON {"circle": [[lat, lon], radius_m]} or {"polygon": [[lat, lon], ...]}
    buffer_m REAL NOT NULL DEFAULT 0,
    source TEXT NOT NULL,                  -- 'people' or the feed's name
    sender TEXT,                           -- who reported it, as a principal
    category TEXT,
    site_id TEXT REFERENCES sites(id),
    starts_at TEXT NOT NULL,
    ends_at TEXT,
    expires TEXT NOT NULL,
    received_at TEXT NOT NULL
);
CREATE INDEX advisories_expires ON advisories(expires);

CREATE TABLE advisory_articles (
    advisory_id TEXT NOT NULL REFERENCES advisories(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    url TEXT NOT NULL,
    title TEXT,
    outlet TEXT NOT NULL,
    PRIMARY KEY (advisory_id, position)
);
