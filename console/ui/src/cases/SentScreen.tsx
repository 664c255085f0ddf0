// "What was sent": the last three days' incidents, and the chosen one's model calls.
import { api } from "../shared/api/client";
import { useClock } from "../shared/api/useClock";
import { usePolling } from "../shared/api/usePolling";
import { shortDuration } from "../shared/text/format";
import { EmptyState } from "../shared/widgets/EmptyState";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import { PhaseBadge } from "../incidents/PhaseBadge";
import type { CaseSummary } from "../incidents/types";
import { headline } from "../incidents/words";
import { SentTab } from "./SentTab";
import "./cases.css";

export function SentScreen({ id }: { id?: string }) {
  const cases = usePolling((signal) => api.cases<CaseSummary[]>(signal), [], 15_000);
  const now = useClock();
  const chosen = id ?? cases.data?.[0]?.id;
  return (
    <div className="sent-screen">
      <aside className="sent-list">
        <h1>What was sent</h1>
        <p className="frame-muted">Every model call, masked, per incident. Read-only transparency.</p>
        {cases.loading && <LoadingLine />}
        {cases.error && !cases.data && <ErrorNotice error={cases.error} onRetry={cases.refresh} />}
        {cases.data?.length === 0 && <EmptyState title="No incidents yet" />}
        <ul aria-label="Incidents">
          {cases.data?.map((c) => (
            <li key={c.id} className={c.id === chosen ? "chosen" : undefined}>
              <a href={`#/sent/${encodeURIComponent(c.id)}`} aria-current={c.id === chosen ? "page" : undefined}>
                <strong>{headline(c)}</strong>
              </a>{" "}
              <PhaseBadge phase={c.phase} /> {shortDuration((now - Date.parse(c.opened_at)) / 1000)} ago
            </li>
          ))}
        </ul>
      </aside>
      <section className="sent-calls-side">
        {chosen && (
          <>
            <SentTab caseId={chosen} />
            <a href={`#/incidents/${encodeURIComponent(chosen)}`}>Open the incident →</a>
          </>
        )}
      </section>
    </div>
  );
}
