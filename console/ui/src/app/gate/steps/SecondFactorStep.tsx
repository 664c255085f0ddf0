// The code owed after a right password: from the authenticator app, or a recovery code.
import { useState, type FormEvent } from "react";
import { api } from "../../../shared/api/client";
import { clearSession, setSession } from "../../../shared/session/sessionStore";
import { useSession } from "../../../shared/session/useStores";
import { Field } from "../Field";
import { canSendSecondFactor, formatOneTimeCode } from "./stepRules";

/** "Start again": the half session ends on the platform too, whatever it answers. */
export async function startAgain(): Promise<void> {
  try {
    await api.signOut();
  } catch {
    // forgotten here all the same
  }
  clearSession();
}

export function SecondFactorStep() {
  const session = useSession();
  const [kind, setKind] = useState<"code" | "recovery">("code");
  const [value, setValue] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const send = async (event: FormEvent) => {
    event.preventDefault();
    if (!canSendSecondFactor(kind, value) || busy) return;
    setBusy(true);
    setError(null);
    try {
      const body = kind === "code" ? { code: value } : { recovery_code: value.trim() };
      setSession(await api.secondFactor(body));
    } catch (problem) {
      setError(problem instanceof Error ? problem.message : String(problem));
      setValue("");
    } finally {
      setBusy(false);
    }
  };

  const switchTo = (next: "code" | "recovery") => {
    setKind(next);
    setValue("");
    setError(null);
  };

  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="second-factor">
        <h1 className="voice">Hello, {session?.person}</h1>
        <p>Open your authenticator app and enter the code it shows for Vostrelane.</p>
        <form onSubmit={send} noValidate>
          {kind === "code" ? (
            <Field label="Code from your authenticator app" type="text" inputMode="numeric" autoComplete="one-time-code"
              className="mono" placeholder="123456" value={value} onChange={(e) => setValue(formatOneTimeCode(e.target.value))} />
          ) : (
            <Field label="Recovery code" type="text" autoComplete="off" spellCheck={false} className="mono" placeholder="XXXXX-XXXXX"
              hint="One of the ten codes you saved. Each works once." value={value} onChange={(e) => setValue(e.target.value)} />
          )}
          {error && <p className="form-error" role="alert">{error}</p>}
          <div className="gate-actions">
            <button type="submit" className="primary" disabled={busy || !canSendSecondFactor(kind, value)}>Continue</button>
          </div>
          {kind === "code" ? (
            <button type="button" className="link" onClick={() => switchTo("recovery")}>Lost your phone? Use a recovery code</button>
          ) : (
            <button type="button" className="link" onClick={() => switchTo("code")}>Use the authenticator app instead</button>
          )}
          <button type="button" className="link" onClick={() => void startAgain()}>Start again</button>
        </form>
      </div>
    </main>
  );
}
