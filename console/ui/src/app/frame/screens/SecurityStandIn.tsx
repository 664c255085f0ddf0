// Stands in for the Sign-in security screen until it lands: who is signed in,
// in which workspace, and the open sessions.
import { useAccount, useSession } from "../../../shared/session/useStores";
import { OpenSessions } from "../../placeholders";

export function SecurityStandIn() {
  const session = useSession();
  const account = useAccount();
  return (
    <section className="frame-block" aria-label="Sign-in security">
      <h1 className="voice">{account?.person ?? session?.person}</h1>
      <p className="mono">{account?.username ?? session?.username}</p>
      {session?.workspace?.name && <p data-field="workspace">{session.workspace.name}</p>}
      <OpenSessions />
    </section>
  );
}
