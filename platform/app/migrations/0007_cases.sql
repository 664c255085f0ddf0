-- The overview counts cases resolved in the last day: an index that finds
-- them without reading every resolved case.
CREATE INDEX IF NOT EXISTS cases_resolved ON cases(status, resolved_at);
