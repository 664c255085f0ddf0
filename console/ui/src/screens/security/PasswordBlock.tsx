// Changing (or, for a passkey-only person, setting) the password.
import { useState, type FormEvent } from "react";
import { api } from "../../shared/api/client";
import { loadAccount } from "../../shared/session/accountStore";
import type { Account } from "../../shared/types/session";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { MIN_PASSWORD } from "../../app/gate/signInRules";
import { useAct } from "./useAct";

export function passwordDoneText(hadPassword: boolean, ended: number): string {
  return `${hadPassword ? "Changed" : "Set"}. ${ended > 0 ? `${ended} other session(s) were signed out.` : ""}`.trim();
}

export function PasswordBlock({ account }: { account: Account }) {
  const has = account.has_password;
  const [open, setOpen] = useState(has);
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [done, setDone] = useState<string | null>(null);
  const { busy, failure, act } = useAct();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (next.length < MIN_PASSWORD || (has && !current)) return;
    void act(async () => {
      const answer = await api.changePassword<{ other_sessions_ended: number }>({ current: has ? current : "-", new: next });
      setDone(passwordDoneText(has, answer.other_sessions_ended));
      setCurrent("");
      setNext("");
      await loadAccount().catch(() => undefined);
    });
  };
  return (
    <Panel title="Password" actions={has ? undefined : <Badge>None</Badge>}>
      <p className="frame-muted">
        {has
          ? "15 or more characters; a few unrelated words work well. Changing it signs you out everywhere else."
          : "You have none: your passkey signs you in. Set one only for a device or browser without passkeys."}
      </p>
      {!open ? (
        <button type="button" onClick={() => setOpen(true)}>Set a password</button>
      ) : (
        <form onSubmit={submit} className="security-form" noValidate>
          {has && (
            <label>
              Current password
              <input type="password" autoComplete="current-password" value={current} onChange={(e) => setCurrent(e.target.value)} />
            </label>
          )}
          <label>
            New password
            <input type="password" autoComplete="new-password" value={next} onChange={(e) => setNext(e.target.value)} />
          </label>
          <button type="submit" disabled={busy || next.length < MIN_PASSWORD || (has && !current)}>Change password</button>
        </form>
      )}
      {done && <p role="status">{done}</p>}
      {failure !== null && <ErrorNotice error={failure} />}
    </Panel>
  );
}
