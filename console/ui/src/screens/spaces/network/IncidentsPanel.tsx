// Up to six unresolved incidents, each with its phase badge, title, cause and who is behind it.
import type { CaseSummary } from "../../../incidents/types";
import { incidentTone, phaseWords } from "../../../incidents/words";
import { pluralCount } from "../../../shared/text/format";
import { Badge } from "../../../shared/widgets/Badge";
import { EmptyState } from "../../../shared/widgets/EmptyState";
import { Panel } from "../../../shared/widgets/Panel";
import { INCIDENT_DESK } from "./figures";

export const INCIDENTS_SHOWN = 6;

/** "Kestrel cut · 12 customers, 3 with an SLA" */
export function incidentLine(c: Pick<CaseSummary, "customers_seen" | "sla_customers"> & { root_cause?: { name: string } | null }): string {
  const cause = c.root_cause?.name ? `${c.root_cause.name} · ` : "";
  const sla = c.sla_customers ? `, ${c.sla_customers} with an SLA` : "";
  return `${cause}${pluralCount(c.customers_seen, "customer")}${sla}`;
}

export function IncidentsPanel({ cases, title }: { cases: CaseSummary[]; title: string }) {
  const open = cases.filter((c) => c.status !== "resolved").slice(0, INCIDENTS_SHOWN);
  return (
    <Panel title={title} actions={<a href={INCIDENT_DESK}>All incidents</a>}>
      {open.length === 0 ? (
        <EmptyState title="Nothing is wrong right now">
          A fault becomes one incident here, with its cause, its owner and the customers behind it.
        </EmptyState>
      ) : (
        <ul className="space-incidents">
          {open.map((c) => (
            <li key={c.id}>
              <a href={`#/incidents/${encodeURIComponent(c.id)}`}>
                <Badge tone={incidentTone(c)}>{phaseWords(c.phase).label}</Badge>
                <span className="space-incident-title">{c.title}</span>
                <span className="space-incident-line">{incidentLine(c)}</span>
              </a>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}
