// The page an AI app opens to be allowed to act for the person: shown by the
// gate without the frame.
import { useEffect, useState } from "react";
import { api } from "../../shared/api/client";
import { may } from "../../shared/session/accountStore";
import { useAccount } from "../../shared/session/useStores";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { useAct } from "./useAct";
import { RETURN_REFUSED, checkedReturn } from "./returnAddress";
import "./security.css";

interface AiRequest {
  client_name: string;
  sends_you_back_to: string;
}

const DAYS: [number, string][] = [[7, "7 days"], [30, "30 days"], [90, "90 days"], [365, "a year"]];

export function ConnectAiPage({ request }: { request?: string }) {
  const account = useAccount();
  const [asked, setAsked] = useState<AiRequest | null>(null);
  const [unreadable, setUnreadable] = useState<unknown>(null);
  const [days, setDays] = useState(90);
  const [going, setGoing] = useState<string | null>(null);
  const [refused, setRefused] = useState(false);
  const { busy, failure, act } = useAct();

  useEffect(() => {
    if (!request) return undefined;
    const controller = new AbortController();
    api.aiRequest<AiRequest>(request, controller.signal).then(
      (found) => !controller.signal.aborted && setAsked(found),
      (problem) => !controller.signal.aborted && setUnreadable(problem),
    );
    return () => controller.abort();
  }, [request]);

  const answer = (allow: boolean) =>
    act(async () => {
      if (!request || !asked) return;
      const { redirect } = await api.decideAiRequest<{ redirect: string }>(request, { allow, days });
      const target = checkedReturn(redirect, asked.sends_you_back_to);
      if (!target) {
        setRefused(true);
        return;
      }
      setGoing(asked.sends_you_back_to);
      window.location.assign(target);
    });

  let body;
  if (!request || unreadable) {
    body = (
      <>
        <h2>Nothing to allow</h2>
        {unreadable ? <ErrorNotice error={unreadable} /> : <p>This page is opened by an AI’s app when you choose to sign it in. Nothing is waiting here.</p>}
        <a href="#/home">Go to Vostrelane</a>
      </>
    );
  } else if (!asked) {
    body = <p className="loading-line">Loading…</p>;
  } else if (going) {
    body = (
      <>
        <p role="status">Going back to {going}</p>
        <p>You can close this page if nothing happens.</p>
      </>
    );
  } else {
    const allowed = may(account, "use_mcp");
    body = (
      <>
        <h2>Let {asked.client_name} use Vostrelane as you?</h2>
        <p>
          {account ? `You are ${account.person} (${account.label}). ` : ""}After you answer, this page goes back to {asked.sends_you_back_to}. Allow
          only if that is the app you came from.
        </p>
        <ul>
          <li>Reads what your role sees, and says what could not be known.</li>
          <li>Asks for changes as you. Each one waits in Vostrelane for a person to approve.</li>
          <li>Approves nothing, changes no rules, and acts in no other tool.</li>
        </ul>
        {allowed ? (
          <fieldset className="security-row">
            <legend>Stays connected for</legend>
            {DAYS.map(([n, words]) => (
              <label key={n}>
                <input type="radio" name="days" checked={days === n} onChange={() => setDays(n)} /> {words}
              </label>
            ))}
          </fieldset>
        ) : (
          <p>Your role may not connect an AI. An administrator decides which roles can, under Rules.</p>
        )}
        <div className="gate-actions">
          <button type="button" disabled={busy} onClick={() => void answer(false)}>Don’t allow</button>
          {allowed && <button type="button" className="primary" disabled={busy} onClick={() => void answer(true)}>Allow</button>}
        </div>
        {refused && <p className="form-error" role="alert">{RETURN_REFUSED}</p>}
        {failure !== null && <ErrorNotice error={failure} />}
      </>
    );
  }
  return (
    <main className="gate-screen">
      <div className="gate-card" data-screen="connect-ai">
        <h1 className="voice">Connect your AI</h1>
        {body}
        <p className="frame-muted">You can end it at any time under Security, “Your AI”. Every call it makes is recorded with your name.</p>
      </div>
    </main>
  );
}
