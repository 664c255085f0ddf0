// The incident records the desk, the wall and the briefing read.
export interface RootCause {
  name: string;
  statement: string | null;
  incident_type: string | null;
  cause_class?: string | null;
  kind?: string | null;
  priority?: string | null;
  confidence?: number | null;
  confirmed?: boolean;
}

export interface CaseSummary {
  id: string;
  status: string;
  phase: string;
  title: string;
  root_cause?: RootCause;
  repeat_of?: string;
  customers: number;
  sla_customers: number;
  customers_seen: number;
  owner: string | null;
  suppliers: string[];
  ticket?: string;
  opened_at: string;
  in_focus?: boolean;
  on_a_ticket?: boolean;
}

export interface PathHop {
  kind: "device" | "link" | "impact" | string;
  name: string;
  site: string | null;
  state: string | null;
  role: string;
  events: number;
  owner?: string;
  customers?: number;
  seen?: number;
  devices?: number;
  devices_impaired?: number;
}

export interface SupplierTicket {
  supplier: string;
  channel: string;
  mode: string;
  their_ref: string | null;
  state: string;
  logged_at: string;
  acknowledged_at: string | null;
  eta: string | null;
  chases: number;
  escalation_level: number;
  cause: string | null;
}

export interface TimelineEvent {
  id: string;
  event_type: string;
  probable_cause: string | null;
  impact: string | null;
  problem: boolean;
  at: string;
  since: string | null;
  host: string | null;
  interface: string | null;
  source: string | null;
  text: string | null;
}

export interface TrailItem {
  id: string;
  at: string;
  kind: string;
  actor: string;
  outcome: string;
  input: unknown;
  output: unknown;
}

export interface Draft {
  id: string;
  kind: string;
  input: Record<string, unknown>;
  output: Record<string, unknown>;
}

export interface CaseDetail {
  id: string;
  title: string;
  phase: string;
  status?: string;
  opened_at: string;
  ticket: string | null;
  repeat_of: string | null;
  ticket_due: string | null;
  owner: string | null;
  domain: string | null;
  root_cause: RootCause | null;
  customers: number;
  customers_seen: number;
  sla_customers: number;
  customer_tickets: number;
  customers_list: { id: string; name: string; sla: string | null; seen_affected: boolean }[];
  path: PathHop[];
  decision: { our_side_cleared?: boolean; customer_action: boolean; reasons: string[] };
  supplier_tickets: SupplierTicket[];
  briefing: { overlay_next: { action: string; due: string | null }[]; for_people: string[] } | null;
  drafts: Draft[];
  timeline: TimelineEvent[];
  trail: TrailItem[];
  models: { calls: number; cost_usd: number };
}
