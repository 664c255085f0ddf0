-- The order in which versions were approved or put back: the latest is in force,
-- even when two decisions fall in the same second.
ALTER TABLE adapter_versions ADD COLUMN decided_seq INTEGER;
