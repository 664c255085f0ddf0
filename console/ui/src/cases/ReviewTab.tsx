// An incident's review: how long each step took against its target, findings, tickets, suppliers,
// outages and the timeline, with the review as PDF or Markdown.
import { useState } from "react";
import { api } from "../shared/api/client";
import { usePolling } from "../shared/api/usePolling";
import { dateTime } from "../shared/text/format";
import { Badge } from "../shared/widgets/Badge";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import { Panel } from "../shared/widgets/Panel";
import { minutesText } from "./minutes";

interface Review {
  narrative: { summary: string; went_well: string[]; to_improve: string[] } | null;
  durations: { name: string; minutes: number | null; met: boolean | null; target_min: number | null }[];
  findings: { level: string; what: string; who: string }[];
  customer_tickets: { ticket: string; customer: string; reported_at: string; first_person: string | null; minutes_to_first_reply: number | null; minutes_to_link: number | null; updates: number }[];
  suppliers: { supplier: string; logged_at: string; acknowledged_at: string | null; minutes_to_ack: number | null; ack_target_min: number; chases: number; cause: string | null }[];
  outages: { name: string; sla: string; minutes: number; over: boolean }[];
  timeline: { at: string; who: string; what: string }[];
}

const LEVEL = { breach: "critical", attention: "minor", good: "ok" } as const;
export const FIRST_REPLY_LIMIT = 30;

export function ReviewTab({ caseId }: { caseId: string }) {
  const review = usePolling((signal) => api.review<Review>(caseId, signal), [caseId], 30_000);
  const [failure, setFailure] = useState<unknown>(null);
  const [writing, setWriting] = useState(false);
  const data = review.data;
  if (review.loading) return <LoadingLine text="Measuring the incident…" />;
  if (!data) return review.error ? <ErrorNotice error={review.error} onRetry={review.refresh} /> : null;
  const act = async (action: () => Promise<unknown>) => {
    setFailure(null);
    try {
      await action();
    } catch (error) {
      setFailure(error);
    }
  };
  const write = async () => {
    setWriting(true);
    await act(() => api.writeReview(caseId));
    setWriting(false);
    review.refresh();
  };
  return (
    <div className="review">
      <Panel
        title="Incident review"
        actions={
          <>
            <button type="button" onClick={() => act(() => api.downloadReview(caseId, "pdf"))}>
              PDF
            </button>
            <button type="button" onClick={() => act(() => api.downloadReview(caseId, "md"))}>
              Markdown
            </button>
          </>
        }
      >
        <p className="frame-muted">For quality assurance, SLA and credits. Every time is a recorded event; durations and findings are measured by code against your targets.</p>
        {data.narrative ? (
          <>
            <p className="review-summary">{data.narrative.summary}</p>
            {data.narrative.went_well.length > 0 && (
              <>
                <h3>Went well</h3>
                <ul>{data.narrative.went_well.map((t) => <li key={t}>{t}</li>)}</ul>
              </>
            )}
            {data.narrative.to_improve.length > 0 && (
              <>
                <h3>To improve</h3>
                <ul>{data.narrative.to_improve.map((t) => <li key={t}>{t}</li>)}</ul>
              </>
            )}
          </>
        ) : (
          <>
            <p>No summary yet. The numbers below are complete; a summary is written from them on request.</p>
            <button type="button" disabled={writing} onClick={write}>
              Write the summary
            </button>
          </>
        )}
      </Panel>
      {failure !== null && <ErrorNotice error={failure} />}
      <Panel title="How long each step took">
        <ul className="review-durations">
          {data.durations.map((d) => (
            <li key={d.name}>
              {d.name} <span className="mono">{minutesText(d.minutes)}</span>{" "}
              {d.met === null ? "no target" : d.met ? <Badge tone="ok">met</Badge> : <Badge tone="critical">target {d.target_min} min</Badge>}
            </li>
          ))}
        </ul>
      </Panel>
      <Panel title="Findings">
        <p className="frame-muted">Each one compares a recorded time with a target.</p>
        {data.findings.length === 0 ? (
          <p>Nothing missed a target.</p>
        ) : (
          <ul>
            {data.findings.map((f, n) => (
              <li key={n}>
                <Badge tone={LEVEL[f.level as keyof typeof LEVEL] ?? "neutral"}>{f.level}</Badge> {f.what} · {f.who}
              </li>
            ))}
          </ul>
        )}
      </Panel>
      {data.customer_tickets.length > 0 && (
        <Panel title="Customers' tickets">
          <p className="frame-muted">When each customer reported, who replied first and how long it took.</p>
          <table>
            <thead>
              <tr>
                {["Ticket", "Customer", "Reported", "First reply", "Linked", "Updates"].map((h) => (
                  <th key={h} scope="col">{h}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {data.customer_tickets.map((t) => (
                <tr key={t.ticket}>
                  <td className="mono">{t.ticket}</td>
                  <td>{t.customer}</td>
                  <td>{dateTime(t.reported_at)}</td>
                  <td className={(t.minutes_to_first_reply ?? 0) > FIRST_REPLY_LIMIT ? "tone-critical review-late" : undefined}>
                    {minutesText(t.minutes_to_first_reply)} · {t.first_person ?? "nobody"}
                  </td>
                  <td>{minutesText(t.minutes_to_link)}</td>
                  <td>{t.updates}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </Panel>
      )}
      {data.suppliers.length > 0 && (
        <Panel title="Suppliers">
          <ul>
            {data.suppliers.map((s, n) => (
              <li key={n}>
                {s.supplier} Logged {dateTime(s.logged_at)} · acknowledged{" "}
                {s.minutes_to_ack != null ? `after ${minutesText(s.minutes_to_ack)}` : "never"} (commitment {s.ack_target_min} min) · chased{" "}
                {s.chases}×{s.cause && ` · cause given: ${s.cause}`}
              </li>
            ))}
          </ul>
        </Panel>
      )}
      {data.outages.length > 0 && (
        <Panel title="Outage per customer">
          <p className="frame-muted">For SLA and credits.</p>
          <ul>
            {data.outages.map((o) => (
              <li key={o.name}>
                {o.name} <Badge tone="accent">{o.sla}</Badge> {minutesText(o.minutes)} {o.over && <Badge tone="critical">credit</Badge>}
              </li>
            ))}
          </ul>
        </Panel>
      )}
      <Panel title="Timeline">
        <p className="frame-muted">The moments that matter for the review, in order.</p>
        <ul>
          {data.timeline.map((t, n) => (
            <li key={n}>
              {dateTime(t.at)} · {t.who} · {t.what}
            </li>
          ))}
        </ul>
      </Panel>
    </div>
  );
}
