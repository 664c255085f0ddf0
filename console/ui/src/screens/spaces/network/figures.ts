// The network space's four figures, from the overview when it came, else from the estate.
import { pluralCount } from "../../../shared/text/format";
import type { Figure } from "../shell/Figures";
import type { EstateDomain } from "../shell/estate";

export interface NetworkOverview {
  open: number;
  on_tickets: number;
  tracked_internally: number;
  customers_affected: number;
  sla_customers_affected: number;
  suppliers_engaged: number;
}

export const INCIDENT_DESK = "#/incidents";

export function networkFigures(overview: NetworkOverview | undefined, domain: EstateDomain | undefined, simple: boolean): Figure[] {
  const open = overview?.open ?? domain?.counts.open_incidents ?? 0;
  const waiting = domain?.counts.changes_waiting ?? 0;
  return [
    {
      label: simple ? "Faults being worked" : "Open incidents",
      value: open,
      tone: open ? "major" : undefined,
      sub: overview ? `${overview.on_tickets} on a ticket · ${overview.tracked_internally} watched` : undefined,
      href: INCIDENT_DESK,
    },
    {
      label: "Customers affected",
      value: overview?.customers_affected ?? "–",
      tone: overview?.sla_customers_affected ? "critical" : overview?.customers_affected ? "major" : undefined,
      sub: overview ? `${overview.sla_customers_affected} with an SLA` : undefined,
      href: INCIDENT_DESK,
    },
    { label: "Changes waiting", value: waiting, tone: waiting ? "major" : undefined, sub: "each with its undo", href: "#/changes" },
    {
      label: "Devices",
      value: domain?.counts.devices ?? 0,
      sub: overview ? `${pluralCount(overview.suppliers_engaged, "supplier")} engaged` : undefined,
      href: "#/everything",
    },
  ];
}
