// The authenticator app: on since when, recovery codes left, a new phone, new codes, off.
import { useState } from "react";
import { AuthenticatorSetup } from "../../app/gate/steps/AuthenticatorSetup";
import { RecoveryCodesPanel } from "../../app/gate/steps/RecoveryCodesPanel";
import { api } from "../../shared/api/client";
import { loadAccount } from "../../shared/session/accountStore";
import { dateTime } from "../../shared/text/format";
import type { Account } from "../../shared/types/session";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { useAct } from "./useAct";

export function codesLeftText(n: number): string {
  return `${n} recovery code${n === 1 ? "" : "s"} left${n <= 3 ? " · make new ones soon" : ""}`;
}

export function AuthenticatorBlock({ account }: { account: Account }) {
  const mfa = account.mfa;
  const [setting, setSetting] = useState(false);
  const [codes, setCodes] = useState<string[] | null>(null);
  const { busy, failure, act } = useAct();
  const reload = () => loadAccount().catch(() => undefined);
  const done = () => {
    setSetting(false);
    setCodes(null);
    void reload();
  };
  return (
    <Panel title="Authenticator app" actions={<Badge tone={mfa.enrolled ? "ok" : "neutral"}>{mfa.enrolled ? `On since ${dateTime(mfa.enrolled_at)}` : "Off"}</Badge>}>
      <p className="frame-muted">
        {mfa.required ? "Your role requires a code from your phone as well as your password." : "A code from your phone as well as your password. Recommended for everyone."}
      </p>
      {setting ? (
        <AuthenticatorSetup onDone={done} />
      ) : codes ? (
        <RecoveryCodesPanel codes={codes} doneLabel="Done" onDone={done} />
      ) : mfa.enrolled ? (
        <>
          <p>{codesLeftText(mfa.recovery_codes_left ?? 0)}</p>
          <div className="gate-actions">
            <button type="button" disabled={busy} onClick={() => setSetting(true)}>Move to a new phone</button>
            <button type="button" disabled={busy}
              onClick={() => void act(async () => setCodes((await api.newRecoveryCodes<{ recovery_codes: string[] }>()).recovery_codes))}>
              New recovery codes
            </button>
            {!mfa.required && (
              <button type="button" disabled={busy} onClick={() => void act(async () => { await api.removeMfa(); await reload(); })}>Turn off</button>
            )}
          </div>
        </>
      ) : (
        <button type="button" onClick={() => setSetting(true)}>Set up</button>
      )}
      {failure !== null && <ErrorNotice error={failure} />}
    </Panel>
  );
}
