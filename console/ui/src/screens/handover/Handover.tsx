// The shift briefing: where each open incident stands, what the Dedurar will do next by itself,
// and what only the people taking over can do.
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { clockTime, dayAndMonth, humanise, pluralCount, shortDuration } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { confidenceBadge, domainLabel, teamLabel } from "../../incidents/words";
import "./handover.css";

interface Briefing {
  shift: string | null;
  cases: {
    case_id: string;
    title: string;
    phase: string;
    open_for_minutes: number;
    customers_affected: number;
    customer_tickets: number;
    owner: string | null;
    fault_domain: string | null;
    root_cause: { what: string; confidence: number | null; confirmed: boolean } | null;
    overlay_next: { due: string | null; action: string }[];
    for_people: string[];
    suppliers: { supplier: string; state: string; their_ref: string | null }[];
  }[];
}

export default function Handover() {
  const briefing = usePolling((signal) => api.handover<Briefing>(signal), [], 30_000);
  const data = briefing.data;
  return (
    <div className="handover">
      <header className="frame-screen-head">
        <p className="frame-eyebrow">
          {data?.shift ? `Operate · posted at the shift change of ${dayAndMonth(data.shift)} ${clockTime(data.shift)}` : "Operate"}
        </p>
        <h1>Shift briefing</h1>
        <p className="frame-muted">
          The Dedurar keeps working through the night. This is for the people with authority over each incident: where it stands, what the
          Dedurar will do next by itself, and what only they can do.
        </p>
      </header>
      {briefing.loading && <LoadingLine />}
      {briefing.error && !data && <ErrorNotice error={briefing.error} onRetry={briefing.refresh} />}
      {data && data.cases.length === 0 && (
        <EmptyState title="No briefing yet">A briefing is posted on every open incident at each shift change.</EmptyState>
      )}
      {data?.cases.map((c) => {
        const badge = confidenceBadge(c.root_cause);
        return (
          <Panel
            key={c.case_id}
            title={<a href={`#/incidents/${encodeURIComponent(c.case_id)}`}>{c.root_cause?.what ?? c.title}</a>}
            actions={
              <>
                <Badge>{teamLabel(c.owner)}</Badge>
                <Badge tone="accent">{domainLabel(c.fault_domain)}</Badge>
                {badge && <Badge tone={badge.confirmed ? "ok" : "minor"}>{badge.text}</Badge>}
              </>
            }
          >
            <p className="frame-muted">
              {humanise(c.phase)} · open {shortDuration(c.open_for_minutes * 60)} · {pluralCount(c.customers_affected, "customer")}
              {c.customer_tickets > 0 && ` (${c.customer_tickets} with tickets)`}
            </p>
            <div className="handover-columns">
              <div>
                <h3>The Dedurar will</h3>
                <ul>
                  {c.overlay_next.map((a, n) => (
                    <li key={n}>
                      {a.action} <span className="mono">{a.due ? clockTime(a.due) : "—"}</span>
                    </li>
                  ))}
                </ul>
              </div>
              <div>
                <h3>For the team</h3>
                {c.for_people.length ? (
                  <ul>
                    {c.for_people.map((p) => (
                      <li key={p}>
                        <mark>{p}</mark>
                      </li>
                    ))}
                  </ul>
                ) : (
                  <p>Nothing needs a person.</p>
                )}
              </div>
            </div>
            <p className="handover-suppliers">
              {c.suppliers.map((s, n) => (
                <Badge key={n} tone="info">
                  {s.supplier} · {humanise(s.state)}
                  {s.their_ref ? ` · ${s.their_ref}` : ""}
                </Badge>
              ))}
            </p>
          </Panel>
        );
      })}
    </div>
  );
}
