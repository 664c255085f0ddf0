-- People and their second factor: accounts an administrator can disable or
-- hand a temporary password, an authenticator secret sealed to the platform's
-- key, sessions that still owe a code, invitations, recoveries by email,
-- the security record and the AI apps asking to act for someone.
ALTER TABLE accounts ADD COLUMN disabled INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN must_change_password INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN mfa_secret BLOB;
ALTER TABLE accounts ADD COLUMN mfa_pending_secret BLOB;
ALTER TABLE accounts ADD COLUMN mfa_enrolled_at REAL;
ALTER TABLE accounts ADD COLUMN mfa_last_step INTEGER;

ALTER TABLE sessions ADD COLUMN owes_second_factor INTEGER NOT NULL DEFAULT 0;
ALTER TABLE sessions ADD COLUMN user_agent TEXT;
ALTER TABLE sessions ADD COLUMN address TEXT;
-- Set for AI connections: they last their chosen days, however idle.
ALTER TABLE sessions ADD COLUMN expires_at REAL;

CREATE TABLE invites (
    id TEXT PRIMARY KEY,
    workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    email TEXT NOT NULL COLLATE NOCASE,
    person TEXT NOT NULL,
    role TEXT NOT NULL,
    code_hash TEXT NOT NULL UNIQUE,
    invited_by TEXT NOT NULL,
    created_at REAL NOT NULL,
    expires_at REAL NOT NULL,
    state TEXT NOT NULL DEFAULT 'waiting' CHECK (state IN ('waiting', 'used', 'withdrawn', 'replaced'))
);
CREATE INDEX invites_waiting ON invites(workspace_id, state);

CREATE TABLE recoveries (
    account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
    code_hash TEXT,
    code_expires_at REAL,
    cancel_hash TEXT,
    available_at REAL
);

CREATE TABLE audit (
    id INTEGER PRIMARY KEY,
    workspace_id INTEGER,
    at REAL NOT NULL,
    actor TEXT NOT NULL,
    kind TEXT NOT NULL,
    username TEXT,
    why TEXT,
    address TEXT
);
CREATE INDEX audit_newest ON audit(workspace_id, id DESC);

CREATE TABLE ai_requests (
    id TEXT PRIMARY KEY,
    client_name TEXT NOT NULL,
    redirect_uri TEXT NOT NULL,
    state TEXT NOT NULL,
    expires_at REAL NOT NULL,
    answered_at REAL
);

CREATE TABLE ai_grants_used (
    request_id TEXT PRIMARY KEY,
    used_at REAL NOT NULL
);
