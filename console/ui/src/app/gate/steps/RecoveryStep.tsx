// Recovering a workspace of one's own by email: the address, the code, the
// wait before it can be finished, and cancelling someone else's attempt.
import { useState, type FormEvent } from "react";
import { api } from "../../../shared/api/client";
import { setSession } from "../../../shared/session/sessionStore";
import type { Session } from "../../../shared/types/session";
import { Field } from "../Field";
import type { BackProps } from "../gateScreens";
import { isValidEmail } from "../signInRules";
import { dateTime } from "../../../shared/text/format";
import { canCancelRecovery, formatInviteCode, formatOneTimeCode, isSixDigits } from "./stepRules";

type Step = "email" | "code" | "waiting" | "cancel";

export function RecoveryStep({ onBack }: BackProps) {
  const [step, setStep] = useState<Step>("email");
  const [email, setEmail] = useState("");
  const [code, setCode] = useState("");
  const [cancelCode, setCancelCode] = useState("");
  const [availableAt, setAvailableAt] = useState("");
  const [note, setNote] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (problem) {
      setError(problem instanceof Error ? problem.message : String(problem));
    } finally {
      setBusy(false);
    }
  };

  const sendCode = () =>
    run(async () => {
      await api.recoverStart({ email });
      setNote(null);
      setCode("");
      setStep("code");
    });

  const go = (next: Step) => {
    setError(null);
    setStep(next);
  };

  const confirm = (event: FormEvent) => {
    event.preventDefault();
    if (!isSixDigits(code) || busy) return;
    void run(async () => {
      const answer = await api.recoverConfirm<Session & { available_at?: string }>({ email, code });
      if (typeof answer.token === "string") setSession(answer);
      else {
        setAvailableAt(answer.available_at ?? "");
        setStep("waiting");
      }
    });
  };

  const cancel = (event: FormEvent) => {
    event.preventDefault();
    if (!canCancelRecovery(email, cancelCode) || busy) return;
    void run(async () => {
      await api.recoverCancel({ email, code: cancelCode });
      setNote("Cancelled. Nothing about the account changed.");
      setCancelCode("");
      setStep("email");
    });
  };

  let body;
  if (step === "email") {
    body = (
      <form onSubmit={(e) => { e.preventDefault(); if (isValidEmail(email) && !busy) void sendCode(); }} noValidate>
        {note && <p className="form-note" role="status">{note}</p>}
        <Field label="Your email address" type="email" autoComplete="username" value={email} onChange={(e) => setEmail(e.target.value.trim())} />
        {error && <p className="form-error" role="alert">{error}</p>}
        <div className="gate-actions">
          <button type="submit" className="primary" disabled={busy || !isValidEmail(email)}>Send me a code</button>
        </div>
        <button type="button" className="link" onClick={() => go("cancel")}>Someone else started this? Cancel it</button>
        <button type="button" className="link" onClick={onBack}>Back to sign in</button>
      </form>
    );
  } else if (step === "code") {
    body = (
      <form onSubmit={confirm} noValidate>
        <p>If this address has a workspace of its own, a code is on its way. It works for 10 minutes.</p>
        <Field label="The six digits" type="text" inputMode="numeric" autoComplete="one-time-code" className="mono" value={code}
          onChange={(e) => setCode(formatOneTimeCode(e.target.value))} />
        {error && <p className="form-error" role="alert">{error}</p>}
        <div className="gate-actions">
          <button type="submit" className="primary" disabled={busy || !isSixDigits(code)}>Continue</button>
          <button type="button" disabled={busy} onClick={() => void sendCode()}>Send a new code</button>
        </div>
        <button type="button" className="link" onClick={onBack}>Back to sign in</button>
      </form>
    );
  } else if (step === "waiting") {
    body = (
      <div data-step="waiting">
        <p>
          Recovery has started. For your safety it can be finished from {dateTime(availableAt)}: come back to this page then, ask for a
          code again and type it.
        </p>
        <p>We mailed you a cancel code. If this was not you, use it. Until then nothing about your account changes.</p>
        <button type="button" className="link" onClick={onBack}>Back to sign in</button>
      </div>
    );
  } else {
    body = (
      <form onSubmit={cancel} noValidate>
        <Field label="Your email address" type="email" autoComplete="username" value={email} onChange={(e) => setEmail(e.target.value.trim())} />
        <Field label="The cancel code from the first message" type="text" autoComplete="off" spellCheck={false} className="mono"
          value={cancelCode} onChange={(e) => setCancelCode(formatInviteCode(e.target.value))} />
        {error && <p className="form-error" role="alert">{error}</p>}
        <div className="gate-actions">
          <button type="submit" className="primary" disabled={busy || !canCancelRecovery(email, cancelCode)}>Cancel the recovery</button>
        </div>
        <button type="button" className="link" onClick={() => go("email")}>Back</button>
      </form>
    );
  }

  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="recovery">
        <h1 className="voice">Lost your way in?</h1>
        <p>For a workspace of your own, with no other device or password to sign in with. An organisation’s people ask their administrator instead.</p>
        {body}
      </div>
    </main>
  );
}
