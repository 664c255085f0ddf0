// A password the person must choose: one made by someone else, or none after recovery.
import { useEffect, useState, type FormEvent } from "react";
import { api } from "../../../shared/api/client";
import { PasskeyError, canUsePasskeys, createPasskey, passkeyLabel } from "../../../shared/session/passkeys";
import { surface } from "../../../shared/session/server";
import { mergeSession } from "../../../shared/session/sessionStore";
import { useSession } from "../../../shared/session/useStores";
import type { Account } from "../../../shared/types/session";
import { ErrorNotice } from "../../../shared/widgets/ErrorNotice";
import { Field } from "../Field";
import { startAgain } from "./SecondFactorStep";
import { canSavePassword, passwordProblem } from "./stepRules";

export function PasswordOwedStep() {
  const session = useSession();
  const [account, setAccount] = useState<Account | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const [given, setGiven] = useState("");
  const [password, setPassword] = useState("");
  const [again, setAgain] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    const controller = new AbortController();
    api.me(controller.signal).then(
      (loaded) => !controller.signal.aborted && setAccount(loaded),
      (problem) => !controller.signal.aborted && setFailure(problem),
    );
    return () => controller.abort();
  }, [attempt]);

  if (failure) return <main className="gate-screen"><div className="gate-card"><ErrorNotice error={failure} onRetry={() => { setFailure(null); setAttempt((n) => n + 1); }} /></div></main>;
  if (!account) return <main className="gate-screen"><p className="loading-line">Loading…</p></main>;
  const recovered = !account.has_password;
  const passkeyOffered = recovered && surface() !== "desktop" && canUsePasskeys();
  const person = account.person ?? session?.person;

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (!canSavePassword(password, again) || (!recovered && !given) || busy) return;
    setBusy(true);
    setError(null);
    try {
      await api.changePassword({ current: recovered ? "-" : given, new: password });
      mergeSession({ must_change_password: false });
    } catch (problem) {
      setError(problem instanceof Error ? problem.message : String(problem));
    } finally {
      setBusy(false);
    }
  };

  const addPasskey = async () => {
    setBusy(true);
    setError(null);
    try {
      const { challenge_id, options } = await api.passkeyAddOptions();
      const credential = await createPasskey(options);
      await api.passkeyAdd({ challenge_id, credential, label: passkeyLabel() });
      mergeSession({ must_change_password: false });
    } catch (problem) {
      if (!(problem instanceof PasskeyError && problem.quiet)) setError(problem instanceof Error ? problem.message : String(problem));
    } finally {
      setBusy(false);
    }
  };

  const problem = passwordProblem(password, again, "The two new passwords differ.");
  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="password-owed">
        <h1 className="voice">{recovered ? `Welcome back, ${person}` : `Welcome, ${person}`}</h1>
        <p>
          {recovered
            ? "You are back in with your email. Every other device was signed out. Add a way to sign in now: a passkey on this device, or a password."
            : "Your password was made by someone else, so choose your own before you start. Use 15 or more characters: a few unrelated words work well."}
        </p>
        {passkeyOffered && (
          <div className="gate-actions">
            <button type="button" className="primary" disabled={busy} onClick={() => void addPasskey()}>Add a passkey on this device</button>
          </div>
        )}
        <form onSubmit={save} noValidate>
          {!recovered && <Field label="The password you were given" type="password" autoComplete="current-password" value={given} onChange={(e) => setGiven(e.target.value)} />}
          <Field label="Your new password" type="password" autoComplete="new-password" value={password} onChange={(e) => setPassword(e.target.value)} />
          <Field label="Again" type="password" autoComplete="new-password" value={again} onChange={(e) => setAgain(e.target.value)} />
          {problem && <p className="field-problem">{problem}</p>}
          {error && <p className="form-error" role="alert">{error}</p>}
          <div className="gate-actions">
            <button type="submit" className={passkeyOffered ? undefined : "primary"} disabled={busy || !canSavePassword(password, again) || (!recovered && !given)}>
              Save and continue
            </button>
          </div>
          <button type="button" className="link" onClick={() => void startAgain()}>Start again</button>
        </form>
      </div>
    </main>
  );
}
