// The person's passkeys: one per device, added here where the browser can make them.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { loadAccount } from "../../shared/session/accountStore";
import { PasskeyError, canUsePasskeys, createPasskey, passkeyLabel } from "../../shared/session/passkeys";
import { surface } from "../../shared/session/server";
import { dateTime, pluralCount, relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { Panel } from "../../shared/widgets/Panel";
import { useAct } from "./useAct";

interface Passkey {
  id: string;
  label: string;
  created_at: string;
  last_used_at?: string | null;
  synced?: boolean;
}

export function PasskeysBlock() {
  const polled = usePolling((signal) => api.passkeys<Passkey[]>(signal), [], 30_000);
  const { busy, failure, act } = useAct();
  const [name, setName] = useState("");
  const keys = polled.data ?? [];
  const canMake = surface() !== "desktop" && canUsePasskeys();
  const after = async () => {
    polled.refresh();
    await loadAccount();
  };
  const add = () =>
    act(async () => {
      try {
        const { challenge_id, options } = await api.passkeyAddOptions();
        const credential = await createPasskey(options);
        await api.passkeyAdd({ challenge_id, credential, label: name.trim() || passkeyLabel() });
        setName("");
      } catch (problem) {
        if (problem instanceof PasskeyError && problem.quiet) return; // declined: no text
        throw problem;
      }
      await after();
    });
  const mark = keys.length === 0 ? "None yet" : pluralCount(keys.length, "device");
  return (
    <Panel title="Passkeys" actions={<Badge tone={keys.length ? "ok" : "neutral"}>{mark}</Badge>}>
      <p className="frame-muted">Sign in with this device’s own unlock: a fingerprint, a face or a PIN. One per device; both factors in one.</p>
      {polled.error && !polled.data && <ErrorNotice error={polled.error} onRetry={polled.refresh} />}
      <ul className="security-list">
        {keys.map((key) => (
          <li key={key.id}>
            <span>
              <strong>{key.label}</strong>{" "}
              <span className="frame-muted">
                Added {dateTime(key.created_at)}
                {key.last_used_at ? ` · last used ${relativeTime(key.last_used_at)}` : ""}
                {key.synced ? " · synced by its provider" : ""}
              </span>
            </span>
            <button type="button" disabled={busy} onClick={() => void act(async () => { await api.removePasskey(key.id); await after(); })}>
              Remove
            </button>
          </li>
        ))}
      </ul>
      {canMake ? (
        <div className="security-row">
          <label>
            A name for this device
            <input type="text" maxLength={60} placeholder="My laptop" value={name} onChange={(e) => setName(e.target.value)} />
          </label>
          <button type="button" disabled={busy} onClick={() => void add()}>Add a passkey for this device</button>
        </div>
      ) : (
        <p>This browser cannot make passkeys. On a device that can, open Security and add one there.</p>
      )}
      {failure !== null && <ErrorNotice error={failure} />}
    </Panel>
  );
}
