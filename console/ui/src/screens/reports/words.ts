// The service report's words.
import { pluralCount } from "../../shared/text/format";
import type { ServiceReport } from "./types";

export type Period = "7" | "30" | "90";

/** What the report shows and downloads: the period and customer last applied, never unapplied typing. */
export interface Applied {
  days: number;
  customer?: string;
}

export function applied(period: Period, typed: string): Applied {
  const customer = typed.trim();
  return customer ? { days: Number(period), customer } : { days: Number(period) };
}

export const creditApplies = (row: Pick<ServiceReport["customers"][number], "over_target">) => row.over_target > 0;

export const targetText = (target: number | null) => (target === null ? "–" : `${target} min`);

export function supplierLine(s: ServiceReport["suppliers"][number]): string {
  const median = s.median_minutes_to_ack === null ? "–" : String(s.median_minutes_to_ack);
  return `${pluralCount(s.incidents, "incident")} · median ${median} min to acknowledge`;
}

export function incidentLine(i: ServiceReport["incidents"][number]): string {
  return `${i.cause ?? i.title} · ${i.customers} customers${i.breaches ? ` · ${i.breaches} over target` : ""}`;
}
