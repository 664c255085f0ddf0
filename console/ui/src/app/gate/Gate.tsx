// The gate in front of every screen: which server, the local platform on the
// desktop, the sign-in configuration, signing in, and only then the frame.
import { useCallback, useEffect, useState } from "react";
import { isAbort } from "../../shared/api/ApiError";
import { api } from "../../shared/api/client";
import { dropAccount, loadAccount } from "../../shared/session/accountStore";
import { isLocal, setLocalAddress } from "../../shared/session/server";
import { signOut } from "../../shared/session/signOut";
import { useAccount, useSession } from "../../shared/session/useStores";
import type { AuthConfig } from "../../shared/types/session";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { ErrorScreen } from "./ErrorScreen";
import type { GateScreens, Invited } from "./gateScreens";
import { parseJoinFragment } from "./steps/stepRules";
import { ServerDialog } from "./ServerDialog";
import { SignInScreen } from "./SignInScreen";
import { Spinner } from "./Spinner";
import { StartingScreen } from "./StartingScreen";
import { StepUpDialog } from "./StepUpDialog";

type Aside = "recovery" | "invitation" | null;

/** A join link's values, read once at load and taken out of the address at once
 * (path and query kept), so the code stays in memory only. */
function takeJoinLink(): Invited | null {
  const invited = parseJoinFragment(window.location.hash);
  if (invited) history.replaceState(history.state, "", window.location.pathname + window.location.search);
  return invited;
}

/** The window event that runs the gate again from the start. */
export const GATE_AGAIN_EVENT = "vostrelane:gate";

export function Gate({ screens }: { screens: GateScreens }) {
  const session = useSession();
  const account = useAccount();
  const [run, setRun] = useState(0);
  const [starting, setStarting] = useState(false);
  const [config, setConfig] = useState<AuthConfig | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [accountFailure, setAccountFailure] = useState<unknown>(null);
  const [accountTry, setAccountTry] = useState(0);
  const [serverDialog, setServerDialog] = useState(false);
  const [invited] = useState(takeJoinLink);
  const [aside, setAside] = useState<Aside>(invited ? "invitation" : null);
  const signedIn = session !== null;
  const complete = session !== null && !session.mfa_required && !session.must_change_password;

  // On the desktop without a chosen server, start the local platform first;
  // again after "Try again" and after the server was changed.
  const [readyRun, setReadyRun] = useState<number | null>(null);
  useEffect(() => {
    if (!isLocal()) {
      setReadyRun(run);
      return undefined;
    }
    let left = false;
    setStarting(true);
    (async () => {
      try {
        const { localStart } = await import("../../shared/shell/bridge");
        const address = await localStart();
        if (left) return;
        setLocalAddress(address);
      } catch (error) {
        if (left) return;
        if (error !== "no-runtime") {
          setStarting(false);
          setFailure(error instanceof Error ? error.message : String(error));
          return;
        }
        setLocalAddress(null);
      }
      setStarting(false);
      setReadyRun(run);
    })();
    return () => {
      left = true;
    };
  }, [run]);

  // The sign-in configuration: again after every retry, sign-in and sign-out.
  useEffect(() => {
    if (readyRun !== run) return undefined;
    const controller = new AbortController();
    const { signal } = controller;
    api.authConfig(signal).then(
      (loaded) => {
        if (!signal.aborted) setConfig(loaded);
      },
      (error) => {
        if (signal.aborted || isAbort(error)) return;
        // A failed re-fetch keeps the configuration already loaded.
        setConfig((current) => {
          if (!current) setFailure(error instanceof Error ? error.message : String(error));
          return current;
        });
      },
    );
    return () => controller.abort();
  }, [run, readyRun, signedIn]);

  // The account is loaded whenever the session is complete, dropped otherwise.
  useEffect(() => {
    if (!complete) {
      dropAccount();
      return undefined;
    }
    const controller = new AbortController();
    setAccountFailure(null);
    loadAccount(controller.signal).catch((error) => {
      if (!controller.signal.aborted && !isAbort(error)) setAccountFailure(error);
    });
    return () => controller.abort();
  }, [complete, session?.token, run, accountTry]);

  const again = useCallback(() => {
    setConfig(null);
    setFailure(null);
    setRun((n) => n + 1);
  }, []);

  // Others may send the gate round again: an update that stopped the local
  // platform and could not install.
  useEffect(() => {
    window.addEventListener(GATE_AGAIN_EVENT, again);
    return () => window.removeEventListener(GATE_AGAIN_EVENT, again);
  }, [again]);

  const dialog = (
    <ServerDialog
      open={serverDialog}
      onClose={() => setServerDialog(false)}
      onDone={() => {
        setServerDialog(false);
        again();
      }}
    />
  );

  let screen;
  if (failure !== null) {
    screen = <ErrorScreen local={isLocal()} text={failure} onRetry={again} onChangeServer={() => setServerDialog(true)} />;
  } else if (starting) {
    screen = <StartingScreen />;
  } else if (!config) {
    screen = <main className="gate-screen"><Spinner label="Connecting" /></main>;
  } else if (!session && config.required) {
    if (aside === "recovery") screen = <screens.recovery onBack={() => setAside(null)} />;
    else if (aside === "invitation") screen = (
        <screens.invitation onBack={() => setAside(null)} invited={invited} passkeys={config.methods.includes("passkey")} />
      );
    else
      screen = (
        <SignInScreen
          config={config}
          onChangeServer={() => setServerDialog(true)}
          onLostWayIn={() => setAside("recovery")}
          onInvited={() => setAside("invitation")}
        />
      );
  } else if (session?.mfa_required) {
    screen = <screens.secondFactor />;
  } else if (session?.must_change_password) {
    screen = <screens.passwordOwed />;
  } else if (session && config.required && !account) {
    screen = (
      <main className="gate-screen">
        {accountFailure ? (
          // Whatever the refusal, the person can ask again or leave: the kept session would bring it back.
          <div className="gate-card">
            <ErrorNotice error={accountFailure} />
            <div className="gate-actions">
              <button type="button" className="primary" onClick={() => setAccountTry((n) => n + 1)}>
                Try again
              </button>
              <button type="button" onClick={() => void signOut()}>
                Sign out
              </button>
            </div>
          </div>
        ) : (
          <Spinner label="Signing in" />
        )}
      </main>
    );
  } else if (account?.mfa?.required && !account.mfa.enrolled) {
    screen = <screens.requiredAuthenticator />;
  } else {
    screen = (
      <>
        <screens.frame />
        <StepUpDialog />
      </>
    );
  }

  return (
    <>
      {screen}
      {dialog}
    </>
  );
}
