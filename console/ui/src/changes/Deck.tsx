// The Commit Deck: every change staged for every connected system, in the order a person should see them.
import { api } from "../shared/api/client";
import { useClock } from "../shared/api/useClock";
import { usePolling } from "../shared/api/usePolling";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { EmptyState } from "../shared/widgets/EmptyState";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import { deckFacts } from "./facts";
import { caseHref, changeHref } from "./links";
import { deckOrder } from "./order";
import { SignalsRow } from "./SignalsRow";
import { StatusBadge } from "./StatusBadge";
import type { Change, DeckStatus } from "./types";
import { cleanPrincipals } from "./words";
import "./changes.css";

const DOMAINS: Record<string, string> = { network: "Network", cloud: "Cloud", security: "Security", business: "Business" };

export function StatusLine({ status }: { status: DeckStatus }) {
  const live = status.devices.filter((d) => d.write_mode === "live").length;
  return (
    <ul className="deck-status" aria-label="How changes run">
      <li className={status.enabled ? "toned tone-ok" : "toned tone-critical"}>{status.enabled ? "Changes on" : "Changes off (kill switch)"}</li>
      <li className={status.auto_low ? "toned tone-minor" : undefined}>
        {status.auto_low ? "Low-risk changes run automatically" : "Every change waits for a person"}
      </li>
      {status.devices.length > 0 && (
        <>
          <li>
            Verify within {Math.round(status.verify_s / 60)} min · device reverts after {Math.round(status.confirm_s / 60)} min unless confirmed
          </li>
          <li>
            {live} of {status.devices.length} routers live, the rest draft-only
          </li>
        </>
      )}
    </ul>
  );
}

export function DeckRow({ change, now }: { change: Change; now: number }) {
  const words = change.says.join("; ");
  const diagnosis = cleanPrincipals(change.diagnosis);
  const domain = change.domain && DOMAINS[change.domain];
  return (
    <li className="deck-row">
      <a className="deck-row-link" href={change.case_id ? caseHref(change.case_id) : changeHref(change.change_id)}>
        <div className="deck-row-head">
          <span className={`deck-mark domain-${domain ? change.domain : "generic"}`} aria-hidden="true" />
          <span className="deck-domain">{domain ?? "A change"}</span>
          <StatusBadge status={change.status} caseId={change.case_id} />
        </div>
        <strong className="deck-words">{words}</strong>
        {diagnosis && !diagnosis.endsWith(words) && <p className="change-diagnosis">{diagnosis}</p>}
      </a>
      <SignalsRow change={change} />
      <p className="deck-facts">{deckFacts(change, now).join(" · ")}</p>
    </li>
  );
}

export function Deck() {
  const changes = usePolling((signal) => api.inlayChanges<Change[]>(signal), [], 8000);
  const status = usePolling((signal) => api.inlayStatus<DeckStatus>(signal), [], 30_000);
  const now = useClock();
  return (
    <div className="deck">
      <header className="frame-screen-head">
        <p className="frame-eyebrow">Work</p>
        <h1>Commit Deck</h1>
        <p className="frame-muted">
          Every change staged for every connected system: a router's settings, a cloud plan, a security block, an action or a message in
          another tool, a correction between tools. Each is a commit with its reach, its policy check and its undo; nothing changes until a
          person (or a standing order a person approved) says yes, and each is read back after it is applied and undone if it does not hold.
        </p>
      </header>
      {status.data && <StatusLine status={status.data} />}
      {changes.loading && <LoadingLine />}
      {changes.error && !changes.data && <ErrorNotice error={changes.error} onRetry={changes.refresh} />}
      {changes.data && changes.data.length === 0 && (
        <EmptyState title="No changes yet">
          Changes arrive when an agent finds a fix, when someone asks for one, or when a weak spot is fixed. Each waits here for a person.
        </EmptyState>
      )}
      {changes.data && changes.data.length > 0 && (
        <ul className="deck-rows" aria-label="Every change">
          {deckOrder(changes.data).map((change) => (
            <DeckRow key={change.change_id} change={change} now={now} />
          ))}
        </ul>
      )}
    </div>
  );
}
