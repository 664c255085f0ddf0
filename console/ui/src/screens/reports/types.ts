// What GET /console/sla answers.
export interface ServiceReport {
  days: number;
  customer: string | null;
  totals: { incidents: number; customers_affected: number; customer_minutes_down: number; possible_credits: number };
  customers: { customer: string; sla: string | null; incidents: number; minutes: number; longest: number; target_min: number | null; over_target: number }[];
  suppliers: { supplier: string; incidents: number; median_minutes_to_ack: number | null; late: number; never_acknowledged: number; channels: string[] }[];
  incidents: { id: string; ref: string; cause: string | null; title: string; customers: number; breaches: number; findings: string[] }[];
}
