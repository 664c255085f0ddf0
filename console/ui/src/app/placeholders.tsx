// Stand-ins behind the gate until their own screens land: the signed-in
// frame and the account screens that come with recovery, invitations and the
// second factor. Each lets the person leave.
import { useState } from "react";
import { api } from "../shared/api/client";
import { usePolling } from "../shared/api/usePolling";
import { signOut } from "../shared/session/signOut";
import { clearSession } from "../shared/session/sessionStore";
import { useAccount, useSession } from "../shared/session/useStores";
import { relativeTime } from "../shared/text/format";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import type { BackProps, GateScreens } from "./gate/gateScreens";

interface OpenSession {
  id: string;
  surface: string;
  current: boolean;
  last_seen_at: string;
}

/** The person's open sessions; ending another one is a weighty change. */
export function OpenSessions() {
  const polled = usePolling((signal) => api.mySessions<{ sessions: OpenSession[] }>(signal));
  const [failure, setFailure] = useState<unknown>(null);
  if (polled.loading) return <LoadingLine />;
  if (polled.error && !polled.data) return <ErrorNotice error={polled.error} onRetry={polled.refresh} />;
  const end = async (id: string) => {
    setFailure(null);
    try {
      await api.endSession(id);
    } catch (error) {
      setFailure(error);
    }
    polled.refresh();
  };
  return (
    <section aria-label="Open sessions">
      <ul className="open-sessions">
        {polled.data?.sessions.map((s) => (
          <li key={s.id} data-session={s.current ? "current" : "other"}>
            <span>
              {s.surface} · {relativeTime(s.last_seen_at)}
            </span>
            {s.current ? <span>this one</span> : <button type="button" onClick={() => void end(s.id)}>End</button>}
          </li>
        ))}
      </ul>
      {failure !== null && <ErrorNotice error={failure} />}
    </section>
  );
}

function SignedIn() {
  const session = useSession();
  const account = useAccount();
  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="signed-in">
        <h1 className="voice">{account?.person ?? session?.person}</h1>
        <p className="mono">{account?.username ?? session?.username}</p>
        {session?.workspace?.name && <p data-field="workspace">{session.workspace.name}</p>}
        <OpenSessions />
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
