-- Accounts are found by the normal, case-folded form of their email, so
-- addresses that look the same are one account. Existing rows get the key
-- unless an earlier row already has it.
ALTER TABLE accounts ADD COLUMN username_key TEXT;
UPDATE accounts SET username_key = email_key(username)
 WHERE NOT EXISTS (SELECT 1 FROM accounts b WHERE b.id < accounts.id AND email_key(b.username) = email_key(accounts.username));
CREATE UNIQUE INDEX accounts_username_key ON accounts(username_key);
