// "Confirm it is you": the person confirms with a passkey or password before
// a weighty change; the request layer then repeats the change once.
import { useEffect, useState, type FormEvent } from "react";
import { api } from "../../shared/api/client";
import { PasskeyError, assertPasskey, canUsePasskeys } from "../../shared/session/passkeys";
import { useAccount, usePendingStepUp } from "../../shared/session/useStores";
import { Modal } from "../../shared/widgets/Modal";
import { Field } from "./Field";

export function StepUpDialog() {
  const pending = usePendingStepUp();
  const account = useAccount();
  const [password, setPassword] = useState("");
  const [secondFactor, setSecondFactor] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    setPassword("");
    setSecondFactor("");
    setError(null);
  }, [pending]);

  if (!pending) return null;
  const enrolled = Boolean(account?.mfa?.enrolled);
  const passkeys = Boolean(account?.mfa?.passkeys) && canUsePasskeys();
  const how = passkeys ? "unlock with your passkey" : `enter your password${enrolled ? " and a code from your app" : ""}`;

  const attempt = async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
      pending.confirm();
    } catch (failure) {
      if (failure instanceof PasskeyError && failure.quiet) setError(failure.message);
      else setError(failure instanceof Error ? failure.message : String(failure));
    } finally {
      setBusy(false);
    }
  };

  const withPasskey = () =>
    attempt(async () => {
      const { challenge_id, options } = await api.passkeySignInOptions();
      const credential = await assertPasskey(options);
      await api.passkeyReauth({ challenge_id, credential });
    });

  const withPassword = (event: FormEvent) => {
    event.preventDefault();
    const factor = secondFactor.trim();
    const proof = !enrolled || !factor ? {} : /^\d{6}$/.test(factor) ? { code: factor } : { recovery_code: factor };
    void attempt(() => api.reauth({ password, ...proof }));
  };

  return (
    <Modal
      open
      onClose={() => pending.cancel()}
      title="Confirm it is you"
      description={`This change matters, so ${how} first. It keeps someone at an unlocked screen from making it.`}
    >
      {passkeys && (
        <button type="button" className="primary" disabled={busy} onClick={() => void withPasskey()}>
          Use my passkey
        </button>
      )}
      <form onSubmit={withPassword}>
        {passkeys && <p className="divider">or with your password</p>}
        <Field label="Your password" type="password" autoComplete="current-password" value={password} onChange={(e) => setPassword(e.target.value)} />
        {enrolled && (
          <Field
            label="Code from your app, or a recovery code"
            type="text"
            autoComplete="one-time-code"
            value={secondFactor}
            onChange={(e) => setSecondFactor(e.target.value)}
          />
        )}
        {error && <p className="form-error" role="alert">{error}</p>}
        <div className="gate-actions">
          <button type="submit" className="primary" disabled={busy || !password}>
            Confirm
          </button>
          <button type="button" onClick={() => pending.cancel()}>
            Cancel
          </button>
        </div>
      </form>
    </Modal>
  );
}
