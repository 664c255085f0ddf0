// People: adding or inviting, invitations waiting, everyone, the security record.
import { useEffect, useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { may } from "../../shared/session/accountStore";
import { useAccount } from "../../shared/session/useStores";
import { dateTime, humanise } from "../../shared/text/format";
import type { AuthConfig } from "../../shared/types/session";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { useAct } from "../security/useAct";
import { AddPerson, type Roles } from "./AddPerson";
import { Everyone, type AccountEntry } from "./Everyone";
import { actorName, entryTail, type RecordEntry } from "./recordWords";
import "../security/security.css";

interface Invite {
  id: string;
  person: string;
  email: string;
  role: string;
  invited_by: string;
}

function Admin({ me }: { me: string }) {
  const [config, setConfig] = useState<AuthConfig | null>(null);
  const [roles, setRoles] = useState<Roles>({});
  const [rolesFailure, setRolesFailure] = useState<unknown>(null);
  useEffect(() => {
    const controller = new AbortController();
    api.authConfig(controller.signal).then((c) => !controller.signal.aborted && setConfig(c), () => undefined);
    api.policy<{ roles: Roles }>(controller.signal).then(
      (p) => !controller.signal.aborted && setRoles(p.roles),
      (problem) => !controller.signal.aborted && setRolesFailure(problem),
    );
    return () => controller.abort();
  }, []);
  const everyone = usePolling((signal) => api.accounts<AccountEntry[]>(signal), [], 30_000);
  const invites = usePolling((signal) => api.invites<Invite[]>(signal), [], 30_000);
  const record = usePolling((signal) => api.audit<RecordEntry[]>(signal), [], 30_000);
  const { busy, failure, act } = useAct();
  const mail = Boolean(config?.mail);
  const waiting = invites.data ?? [];
  return (
    <>
      {rolesFailure !== null && <ErrorNotice error={rolesFailure} />}
      {config && <AddPerson mail={mail} roles={roles} onDone={() => { everyone.refresh(); invites.refresh(); record.refresh(); }} />}
      {mail && waiting.length > 0 && (
        <Panel title="Invitations waiting">
          <p className="frame-muted">Sent, not yet used. A new invitation to the same address replaces the old one.</p>
          <ul className="security-list">
            {waiting.map((i) => (
              <li key={i.id}>
                <span>
                  <strong>{i.person}</strong> {i.email} · {humanise(i.role).toLowerCase()} · by {i.invited_by}
                </span>
                <button type="button" disabled={busy} onClick={() => void act(async () => { await api.withdrawInvite(i.id); invites.refresh(); })}>
                  Withdraw
                </button>
              </li>
            ))}
          </ul>
          {failure !== null && <ErrorNotice error={failure} />}
        </Panel>
      )}
      <Everyone polled={everyone} roles={roles} me={me} />
      <Panel title="Security record">
        <p className="frame-muted">Sign-ins, refusals and every change to people and authority, newest first.</p>
        {record.error && !record.data && <ErrorNotice error={record.error} onRetry={record.refresh} />}
        {record.data && record.data.length === 0 && <p>Nothing yet</p>}
        <ul className="security-list" aria-label="Security record">
          {(record.data ?? []).slice(0, 200).map((e, n) => (
            <li key={`${e.at}-${n}`}>
              <span>
                <span className="mono frame-muted">{dateTime(e.at)}</span> {actorName(e.actor)} {entryTail(e)}
              </span>
            </li>
          ))}
        </ul>
      </Panel>
      <p className="frame-muted">Changes here ask you to confirm it is you, then are recorded with your name.</p>
    </>
  );
}

export function PeopleScreen() {
  const account = useAccount();
  if (!may(account, "change_policy")) {
    return (
      <div className="people-screen">
        <h1>For administrators</h1>
        <p>Ask an administrator to add people or change roles.</p>
      </div>
    );
  }
  return (
    <div className="people-screen">
      <header className="frame-screen-head">
        <p className="frame-eyebrow">Organisation</p>
        <h1>People</h1>
        <p className="frame-muted">Who may use this console, and as what. Roles decide what each person may see and do.</p>
      </header>
      <Admin me={account?.username ?? ""} />
    </div>
  );
}
