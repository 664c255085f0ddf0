// Joining by an invitation: the organisation and code (from the link or typed),
// then a password or this device's passkey.
import { useEffect, useRef, useState, type FormEvent } from "react";
import { isAbort } from "../../../shared/api/ApiError";
import { api } from "../../../shared/api/client";
import { PasskeyError, canUsePasskeys, createPasskey, passkeyLabel } from "../../../shared/session/passkeys";
import { surface } from "../../../shared/session/server";
import { setSession } from "../../../shared/session/sessionStore";
import { Field } from "../Field";
import type { BackProps, Invited } from "../gateScreens";
import { canCheckInvite, canSavePassword, formatInviteCode, passwordProblem } from "./stepRules";

interface Invitation {
  person: string;
  organisation: string;
  role: string;
  email: string;
}

const text = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function JoinStep({ onBack, invited, passkeys = true }: BackProps & { invited?: Invited | null; passkeys?: boolean }) {
  const passkeysPossible = passkeys && canUsePasskeys() && surface() !== "desktop";
  const [organisation, setOrganisation] = useState(invited?.organisation ?? "");
  const [code, setCode] = useState(invited?.code ?? "");
  const [invitation, setInvitation] = useState<Invitation | null>(null);
  const [withPasskey, setWithPasskey] = useState(passkeysPossible);
  const [password, setPassword] = useState("");
  const [again, setAgain] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const pending = useRef<AbortController | null>(null);

  const check = async () => {
    pending.current?.abort();
    const controller = new AbortController();
    pending.current = controller;
    setBusy(true);
    setError(null);
    try {
      const found = await api.inviteCheck<Invitation>({ organisation: organisation.trim(), code });
      if (!controller.signal.aborted) setInvitation(found);
    } catch (problem) {
      if (!controller.signal.aborted && !isAbort(problem)) setError(text(problem));
    } finally {
      if (!controller.signal.aborted) setBusy(false);
    }
  };

  // A link's invitation is checked at once.
  useEffect(() => {
    if (invited) void check();
    return () => pending.current?.abort();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const join = async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (problem) {
      if (!(problem instanceof PasskeyError && problem.quiet)) setError(text(problem));
    } finally {
      setBusy(false);
    }
  };

  const body = () => ({ organisation: organisation.trim(), code });
  const joinWithPassword = (event: FormEvent) => {
    event.preventDefault();
    if (!canSavePassword(password, again) || busy) return;
    void join(async () => setSession(await api.inviteAccept<Parameters<typeof setSession>[0]>({ ...body(), password })));
  };
  const joinWithPasskey = () =>
    join(async () => {
      const { challenge_id, options } = await api.invitePasskeyOptions(body());
      const credential = await createPasskey(options);
      setSession(await api.invitePasskey({ ...body(), challenge_id, credential, label: passkeyLabel(), surface: surface() }));
    });

  if (invitation) {
    const where = invitation.organisation === "default" ? "this server" : invitation.organisation;
    const problem = passwordProblem(password, again, "The two passwords differ.");
    return (
      <main className="gate-screen">
        <div className="gate-card" data-screen="join">
          <h1 className="voice">Welcome, {invitation.person}</h1>
          <p>You are joining {where} as {invitation.role}, with {invitation.email}. Choose how you will sign in.</p>
          {withPasskey ? (
            <>
              <p>No password. This device’s own unlock (fingerprint, face or PIN) is your sign-in.</p>
              <div className="gate-actions">
                <button type="button" className="primary" disabled={busy} onClick={() => void joinWithPasskey()}>Join with a passkey</button>
              </div>
              <button type="button" className="link" onClick={() => setWithPasskey(false)}>Use a password instead</button>
            </>
          ) : (
            <form onSubmit={joinWithPassword} noValidate>
              <Field label="Choose a password" type="password" autoComplete="new-password" value={password}
                onChange={(e) => setPassword(e.target.value)} hint="15 characters or more: a few unrelated words are easiest to remember." />
              <Field label="Again" type="password" autoComplete="new-password" value={again} onChange={(e) => setAgain(e.target.value)} />
              {problem && <p className="field-problem">{problem}</p>}
              <div className="gate-actions">
                <button type="submit" className="primary" disabled={busy || !canSavePassword(password, again)}>Join</button>
              </div>
              {passkeysPossible && <button type="button" className="link" onClick={() => setWithPasskey(true)}>Use a passkey instead</button>}
            </form>
          )}
          {error && <p className="form-error" role="alert">{error}</p>}
          <button type="button" className="link" onClick={onBack}>Back to sign in</button>
        </div>
      </main>
    );
  }

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (canCheckInvite(organisation, code) && !busy) void check();
  };
  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="join">
        <h1 className="voice">Join with an invitation</h1>
        <p>Type the organisation and the code from your invitation, or open the link in it.</p>
        <form onSubmit={submit} noValidate>
          <Field label="Organisation" type="text" autoComplete="organization" placeholder="its short name, e.g. blue-shop"
            value={organisation} onChange={(e) => setOrganisation(e.target.value)} />
          <Field label="Invitation code" type="text" autoComplete="off" spellCheck={false} className="mono" placeholder="XXXX-XXXX-XXXX"
            value={code} onChange={(e) => setCode(formatInviteCode(e.target.value))} />
          {error && <p className="form-error" role="alert">{error}</p>}
          <div className="gate-actions">
            <button type="submit" className="primary" disabled={busy || !canCheckInvite(organisation, code)}>Continue</button>
          </div>
          <button type="button" className="link" onClick={onBack}>Back to sign in</button>
        </form>
      </div>
    </main>
  );
}
