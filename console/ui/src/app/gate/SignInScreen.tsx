// Signing in or creating an account: password or passkey, email codes, the
// setup code of a new server, the organisation and the workspace choice.
import { useEffect, useRef, useState, type FormEvent } from "react";
import { ApiError, isAbort } from "../../shared/api/ApiError";
import { api } from "../../shared/api/client";
import { PasskeyError, canUsePasskeys, createPasskey, passkeyLabel, assertPasskey } from "../../shared/session/passkeys";
import { isLocal, serverAddress, surface } from "../../shared/session/server";
import { rememberedOrganisation, setSession } from "../../shared/session/sessionStore";
import { useSignOutReason } from "../../shared/session/useStores";
import type { AuthConfig, Session, Workspace } from "../../shared/types/session";
import { canSubmit, formShape, formatSetupCode, type Mode } from "./signInRules";
import { Field } from "./Field";
import { WorkspaceChoice } from "./WorkspaceChoice";

const CONDITIONAL_DELAY_MS = 400;

function message(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function connectedTo(): string {
  if (isLocal()) return "On this computer";
  try {
    return new URL(serverAddress()).host || "This server";
  } catch {
    return "This server";
  }
}

export interface SignInScreenProps {
  config: AuthConfig;
  onChangeServer: () => void;
  onLostWayIn: () => void;
  onInvited: () => void;
}

export function SignInScreen({ config, onChangeServer, onLostWayIn, onInvited }: SignInScreenProps) {
  const reason = useSignOutReason();
  const [mode, setMode] = useState<Mode>(config.setup ? "create" : "sign-in");
  const [passkeysOff, setPasskeysOff] = useState(false);
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [setupCode, setSetupCode] = useState("");
  const [organisation, setOrganisation] = useState(rememberedOrganisation);
  const [askOrganisation, setAskOrganisation] = useState(false);
  const [code, setCode] = useState("");
  const [codeSent, setCodeSent] = useState(false);
  const [error, setError] = useState<string | null>(reason);
  const [busy, setBusy] = useState(false);
  const [workspaces, setWorkspaces] = useState<Workspace[] | null>(null);
  const conditional = useRef<AbortController | null>(null);
  const pending = useRef<AbortController | null>(null);

  const passkeysOffered = config.methods.includes("passkey") && canUsePasskeys();
  const passkeys = passkeysOffered && !passkeysOff;
  const shape = formShape(config, mode, passkeys);
  const values = { name, email, password, setupCode, code, codeSent };
  const local = isLocal();

  // The browser offers saved passkeys in the email field's suggestions.
  useEffect(() => {
    if (!passkeysOffered || mode !== "sign-in") return undefined;
    const controller = new AbortController();
    conditional.current = controller;
    const timer = setTimeout(async () => {
      try {
        const { challenge_id, options } = await api.passkeySignInOptions();
        if (controller.signal.aborted) return;
        const credential = await assertPasskey(options, controller.signal, true);
        if (controller.signal.aborted) return;
        setSession(await api.passkeySignIn({ challenge_id, credential, surface: surface() }));
      } catch {
        // silent: the person may simply type instead
      }
    }, CONDITIONAL_DELAY_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
      if (conditional.current === controller) conditional.current = null;
    };
  }, [passkeysOffered, mode]);

  // What the form sent belongs to the form as it was: leaving it, or switching
  // between signing in and creating, cancels it, and a late answer changes nothing.
  const cancelPending = () => {
    pending.current?.abort();
    pending.current = null;
    setBusy(false);
  };
  useEffect(() => () => pending.current?.abort(), []);

  const run = async (work: (signal: AbortSignal) => Promise<void>, onError?: (error: unknown) => void) => {
    pending.current?.abort();
    const controller = new AbortController();
    pending.current = controller;
    const { signal } = controller;
    setBusy(true);
    setError(null);
    try {
      await work(signal);
    } catch (failure) {
      if (signal.aborted || isAbort(failure)) return;
      if (onError) onError(failure);
      else setError(message(failure));
    } finally {
      if (pending.current === controller) {
        pending.current = null;
        setBusy(false);
      }
    }
  };

  /** Stores the session unless the form was left or switched meanwhile. */
  const signedIn = (session: Session, signal: AbortSignal) => {
    signal.throwIfAborted();
    setSession(session);
  };

  const signInWithPassword = (chosen?: string) =>
    run(
      async (signal) => {
        const org = chosen ?? (askOrganisation && organisation.trim() ? organisation.trim() : undefined);
        const body = { username: email, password, surface: surface(), ...(org ? { organisation: org } : {}) };
        signedIn(await api.signIn(body, signal), signal);
      },
      (failure) => {
        if (failure instanceof ApiError && failure.code === "choose_workspace") {
          setWorkspaces((failure.data?.workspaces as Workspace[] | undefined) ?? []);
          return;
        }
        setWorkspaces(null);
        setPassword("");
        setError(message(failure));
      },
    );

  const signInWithPasskey = () => {
    // A waiting background request would hold the authenticator.
    conditional.current?.abort();
    void run(
      async (signal) => {
        const { challenge_id, options } = await api.passkeySignInOptions(signal);
        const credential = await assertPasskey(options, signal);
        signedIn(await api.passkeySignIn({ challenge_id, credential, surface: surface() }, signal), signal);
      },
      (failure) => {
        if (failure instanceof PasskeyError && failure.quiet) return;
        setError(message(failure));
      },
    );
  };

  const create = () =>
    run(async (signal) => {
      let proof: string | undefined;
      if (shape.needsEmailCode) {
        if (!codeSent) {
          await api.emailStart(email, signal);
          signal.throwIfAborted();
          setCodeSent(true);
          return;
        }
        proof = (await api.emailConfirm(email, code.replace(/\D/g, ""), signal)).proof;
      }
      const setup = shape.needsSetupCode ? { code: setupCode } : {};
      if (passkeys) {
        const { challenge_id, options } = await api.passkeySignUpOptions({ person: name.trim(), email }, signal);
        const credential = await createPasskey(options, signal);
        const body = { challenge_id, credential, label: passkeyLabel(), surface: surface(), ...setup, ...(proof ? { email_proof: proof } : {}) };
        signedIn(await api.passkeySignUp(body, signal), signal);
        return;
      }
      if (config.setup) await api.setupServer({ ...setup, email, person: name.trim(), password }, signal);
      else await api.signUp({ email, person: name.trim(), password, ...(proof ? { email_proof: proof } : {}) }, signal);
      signedIn(await api.signIn({ username: email, password, surface: surface() }, signal), signal);
    });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!canSubmit(shape, mode, values) || busy) return;
    if (mode === "create") void create();
    else void signInWithPassword();
  };

  if (workspaces) {
    return (
      <main className="gate-screen">
        <div className="gate-card">
          <WorkspaceChoice workspaces={workspaces} busy={busy} onChoose={(chosen) => void signInWithPassword(chosen)} onBack={() => { cancelPending(); setWorkspaces(null); }} />
          {error && <p className="form-error" role="alert">{error}</p>}
        </div>
      </main>
    );
  }

  let title: string;
  let text: string;
  if (mode === "create" && config.setup && config.local_setup) {
    title = "Welcome to Vostrelane";
    text = `It runs on this computer, yours alone. Your name, your email and ${passkeys ? "this device’s own unlock" : "a password"} are all it needs.`;
  } else if (mode === "create") {
    title = "Create your account";
    text = config.setup
      ? "Nobody has set up this server yet: the first account is its administrator."
      : "Your own workspace: connect the tools you already use, with your own read-only keys. Yours alone until you invite someone.";
  } else {
    title = "Welcome back";
    text = passkeys ? "Sign in with your passkey: this device’s fingerprint, face or PIN." : "Sign in with your email and password.";
  }

  let submitLabel: string;
  if (mode === "sign-in") submitLabel = "Sign in";
  else if (shape.needsEmailCode && !codeSent) submitLabel = "Send me a code";
  else if (shape.needsEmailCode) submitLabel = passkeys ? "Confirm, then create with a passkey" : "Confirm and create account";
  else submitLabel = passkeys ? "Create with a passkey" : "Create account";

  const switchMode = (next: Mode) => {
    if (next !== mode) cancelPending();
    setMode(next);
    setError(null);
    setCodeSent(false);
    setCode("");
  };

  return (
    <main className="gate-screen">
      <div className="gate-card">
        {(config.setup || config.signup) && (
          <div className="mode-switch" role="tablist">
            <button type="button" role="tab" aria-selected={mode === "create"} onClick={() => switchMode("create")}>
              Create account
            </button>
            <button type="button" role="tab" aria-selected={mode === "sign-in"} onClick={() => switchMode("sign-in")}>
              Sign in
            </button>
          </div>
        )}
        <h1 className="voice">{title}</h1>
        <p>{text}</p>
        <form onSubmit={submit} noValidate>
          {shape.showName && <Field label="Your name" type="text" autoComplete="name" value={name} onChange={(e) => setName(e.target.value)} />}
          {shape.showEmail && (
            <Field
              label="Email"
              type="email"
              autoComplete={mode === "sign-in" && passkeysOffered ? "username webauthn" : "username"}
              value={email}
              readOnly={codeSent}
              onChange={(e) => setEmail(e.target.value.trim())}
              hint={mode === "create" && passkeys ? "Where you are reached. It is not a secret and never your password." : undefined}
            />
          )}
          {shape.needsPassword && (
            <Field
              label="Password"
              type="password"
              autoComplete={mode === "create" ? "new-password" : "current-password"}
              value={password}
              onChange={(e) => setPassword(e.target.value)}
              hint={mode === "create" ? "15 characters or more: a few unrelated words are easiest to remember." : undefined}
            />
          )}
          {shape.needsSetupCode && (
            <Field
              label="Setup code"
              type="text"
              className="mono"
              autoComplete="off"
              spellCheck={false}
              placeholder="XXXX-XXXX-XXXX"
              value={setupCode}
              onChange={(e) => setSetupCode(formatSetupCode(e.target.value))}
              hint="This server is not on this computer, so prove it is yours: run “vostrelane setup-code” on it."
            />
          )}
          {mode === "sign-in" && askOrganisation && (
            <Field
              label="Organisation"
              type="text"
              autoComplete="organization"
              value={organisation}
              onChange={(e) => setOrganisation(e.target.value)}
              hint="Only if your password opens more than one and you know which."
            />
          )}
          {codeSent && (
            <Field
              label="The six digits we sent you"
              type="text"
              inputMode="numeric"
              autoComplete="one-time-code"
              maxLength={6}
              value={code}
              onChange={(e) => setCode(e.target.value.replace(/\D/g, "").slice(0, 6))}
              hint={`Sent to ${email}. It works for 10 minutes.`}
            >
              <button type="button" className="link" onClick={() => { setCodeSent(false); setCode(""); }}>
                Use another address, or send a new code
              </button>
            </Field>
          )}
          {shape.mailMissing && (
            <p className="form-note">
              This server cannot send you a code yet: its operator has to set up mail. Ask them, or use an invitation.
            </p>
          )}
          {error && <p className="form-error" role="alert">{error}</p>}
          <div className="gate-actions">
            {mode === "sign-in" && passkeys ? (
              <button type="button" className="primary" disabled={busy} onClick={signInWithPasskey}>
                Sign in with a passkey
              </button>
            ) : (
              <button type="submit" className="primary" disabled={busy || !canSubmit(shape, mode, values)}>
                {submitLabel}
              </button>
            )}
          </div>
          {passkeysOffered && (
            <button type="button" className="link" onClick={() => setPasskeysOff(!passkeysOff)}>
              {passkeysOff ? "Use a passkey instead" : mode === "sign-in" ? "Sign in with a password instead" : "Use a password instead"}
            </button>
          )}
          {mode === "sign-in" && config.organisation && !askOrganisation && (
            <button type="button" className="link" onClick={() => setAskOrganisation(true)}>
              Sign in to a particular organisation
            </button>
          )}
        </form>
        {mode === "sign-in" && (
          <div className="gate-links">
            <button type="button" className="link" onClick={onLostWayIn}>
              Lost your way in?
            </button>
            <button type="button" className="link" onClick={onInvited}>
              I was invited
            </button>
            {!config.setup && !config.signup && <p>Accounts on this server are made by its administrator.</p>}
          </div>
        )}
        <footer className="gate-footer">
          <span>{connectedTo()}</span>
          {surface() === "desktop" && (
            <button type="button" className="link" onClick={onChangeServer}>
              {local ? "Connect to an organisation or remote server" : "Change server"}
            </button>
          )}
        </footer>
      </div>
    </main>
  );
}
