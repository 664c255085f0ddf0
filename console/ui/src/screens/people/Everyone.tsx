// Everyone with an account: their marks, their role, and the acts on them,
// each asking for a reason first.
import { useState, type FormEvent } from "react";
import { api } from "../../shared/api/client";
import type { Polled } from "../../shared/api/usePolling";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { useAct } from "../security/useAct";
import type { Roles } from "./AddPerson";
import { sessionsText } from "./recordWords";

export interface AccountEntry {
  username: string;
  person: string;
  role: string;
  disabled: boolean;
  locked: boolean;
  must_change_password: boolean;
  mfa: boolean;
  mfa_required: boolean;
  recovery_codes_left: number;
  sessions: number;
}

type Pending = { entry: AccountEntry; words: string; action?: string; role?: string };

export function Everyone({ polled, roles, me }: { polled: Polled<AccountEntry[]>; roles: Roles; me: string }) {
  const [pending, setPending] = useState<Pending | null>(null);
  const [why, setWhy] = useState("");
  const [shown, setShown] = useState<string | null>(null);
  const { busy, failure, act } = useAct();
  const ask = (next: Pending) => {
    setPending(next);
    setWhy("");
    setShown(null);
  };
  const confirm = (event: FormEvent) => {
    event.preventDefault();
    if (!pending || why.trim().length < 3) return;
    const { entry, action, role } = pending;
    void act(async () => {
      if (action) {
        const answer = await api.accountAct<{ temporary_password?: string }>(entry.username, action, { why: why.trim() });
        if (answer.temporary_password) setShown(`Temporary password for ${entry.username}: ${answer.temporary_password}`);
      } else {
        await api.setRole({ people: { [entry.person]: role }, why: why.trim() });
      }
      setPending(null);
      polled.refresh();
    });
  };
  const accounts = polled.data ?? [];
  return (
    <Panel title="Everyone">
      {polled.loading && <p className="loading-line">Loading…</p>}
      {polled.error && !polled.data && <ErrorNotice error={polled.error} onRetry={polled.refresh} />}
      {polled.data && accounts.length === 0 && (
        <p>No accounts yet. Add a person above; they choose their own way in at their first sign-in.</p>
      )}
      <ul className="security-list" aria-label="Everyone">
        {accounts.map((a) => {
          const self = a.username === me;
          return (
            <li key={a.username} data-username={a.username}>
              <span>
                <strong>{a.person}</strong> <span className="mono frame-muted">{a.username}</span>{" "}
                <span className="people-marks">
                  {a.disabled && <Badge tone="critical">Disabled</Badge>}
                  {a.locked && <Badge tone="major">Locked</Badge>}
                  {a.must_change_password && <Badge tone="minor">Temporary password</Badge>}
                  {a.mfa ? <Badge tone="ok">Authenticator on</Badge> : a.mfa_required && <Badge tone="major">Authenticator needed</Badge>}
                  {a.mfa && a.recovery_codes_left <= 3 && <Badge tone="minor">{`${a.recovery_codes_left} recovery codes left`}</Badge>}
                  <Badge>{sessionsText(a.sessions)}</Badge>
                </span>
              </span>
              <span className="security-row">
                <select aria-label={`Role of ${a.person}`} value={a.role} disabled={self}
                  onChange={(e) => ask({ entry: a, role: e.target.value, words: `Make ${roles[e.target.value]?.label ?? e.target.value}` })}>
                  {Object.entries(roles).map(([name, entry]) => (
                    <option key={name} value={name}>{entry.label}</option>
                  ))}
                </select>
                {a.locked && <button type="button" onClick={() => ask({ entry: a, action: "unlock", words: "Unlock" })}>Unlock</button>}
                <button type="button" onClick={() => ask({ entry: a, action: "reset-password", words: "Reset password" })}>Reset password</button>
                {a.mfa && !self && (
                  <button type="button" onClick={() => ask({ entry: a, action: "reset-mfa", words: "Reset authenticator" })}>Reset authenticator</button>
                )}
                {!self && (a.disabled
                  ? <button type="button" onClick={() => ask({ entry: a, action: "enable", words: "Enable" })}>Enable</button>
                  : <button type="button" onClick={() => ask({ entry: a, action: "disable", words: "Disable" })}>Disable</button>)}
              </span>
              {pending?.entry.username === a.username && (
                <form className="security-form" onSubmit={confirm} noValidate>
                  <label>
                    {`${pending.words} for ${a.person}: why?`}
                    <input type="text" autoFocus placeholder="e.g. phoned the NOC, lost phone" value={why} onChange={(e) => setWhy(e.target.value)} />
                  </label>
                  <button type="submit" disabled={busy || why.trim().length < 3}>Confirm</button>
                  <button type="button" onClick={() => setPending(null)}>Cancel</button>
                </form>
              )}
            </li>
          );
        })}
      </ul>
      {shown && <p role="status" className="mono">{shown}</p>}
      {failure !== null && <ErrorNotice error={failure} />}
    </Panel>
  );
}
