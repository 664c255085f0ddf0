// "You": who every change is recorded as, or the operator's name where nobody signs in.
import { useSyncExternalStore } from "react";
import { getSession, subscribeSession } from "../../../shared/session/sessionStore";
import { useOperatorName } from "../prefs/usePreference";

export function YouBlock() {
  const session = useSyncExternalStore(subscribeSession, getSession);
  const [operator, setOperator] = useOperatorName();
  return (
    <section className="frame-block" aria-label="You">
      <h2>You</h2>
      {session ? (
        <p>
          {"Signed in as " + (session.person ?? session.username ?? "") + ": every change you make or confirm is recorded as you."}{" "}
          <a href="#/security">Your password, authenticator app and sessions</a>
        </p>
      ) : (
        <>
          <p>This server does not ask people to sign in (development): your name is recorded with every change you make or confirm.</p>
          <label>
            Your name
            <input value={operator} onChange={(e) => setOperator(e.target.value)} />
          </label>
        </>
      )}
    </section>
  );
}
