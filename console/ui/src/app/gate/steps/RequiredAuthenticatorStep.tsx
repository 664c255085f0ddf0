// The gate's step for a role that needs a second factor not set up yet.
import { loadAccount } from "../../../shared/session/accountStore";
import { signOut } from "../../../shared/session/signOut";
import { AuthenticatorSetup } from "./AuthenticatorSetup";

export function RequiredAuthenticatorStep() {
  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="required-authenticator">
        <h1 className="voice">Set up your authenticator app</h1>
        <p>One more step, once.</p>
        <p>Your role can change the network and who may do what, so it needs a second factor: a code from an app on your phone, as well as your password.</p>
        <AuthenticatorSetup onDone={() => void loadAccount().catch(() => undefined)} />
        <button type="button" className="link" onClick={() => void signOut()}>Sign out</button>
      </div>
    </main>
  );
}
