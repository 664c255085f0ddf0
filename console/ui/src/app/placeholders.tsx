// Stand-ins behind the gate for tests of the gate alone: a signed-in frame
// and account steps that each let the person leave.
import { signOut } from "../shared/session/signOut";
import { clearSession } from "../shared/session/sessionStore";
import { useAccount, useSession } from "../shared/session/useStores";
import type { BackProps, GateScreens } from "./gate/gateScreens";

function SignedIn() {
  const session = useSession();
  const account = useAccount();
  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="signed-in">
        <h1 className="voice">{account?.person ?? session?.person}</h1>
        <p className="mono">{account?.username ?? session?.username}</p>
        {session?.workspace?.name && <p data-field="workspace">{session.workspace.name}</p>}
        <button type="button" onClick={() => void signOut()}>
          Sign out
        </button>
      </div>
    </main>
  );
}

function Unavailable({ onBack }: Partial<BackProps>) {
  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="unavailable">
        <p>This step is not available in this version of the console.</p>
        <button type="button" onClick={onBack ?? (() => clearSession())}>
          Back
        </button>
      </div>
    </main>
  );
}

export const placeholderScreens: GateScreens = {
  frame: SignedIn,
  secondFactor: Unavailable,
  passwordOwed: Unavailable,
  requiredAuthenticator: Unavailable,
  recovery: Unavailable,
  invitation: Unavailable,
};
