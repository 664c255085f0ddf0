// What the wall reads from the platform; only the fields it uses.
export interface ActivityItem {
  id: string;
  kind: string;
  label: string;
  outcome: string;
  at: string;
  detail?: string | null;
  title?: string | null;
  actor: string;
}

export interface Overview {
  now: string;
  open: number;
  on_tickets: number;
  tracked_internally: number;
  customers_affected: number;
  sla_customers_affected: number;
  suppliers_engaged: number;
  resolved_24h: number;
  restored_watching: number;
  models_24h: { cost_usd: number; calls: number }[];
  for_people: { item: string; title: string; case_id: string | null }[];
  patterns_waiting: number;
  activity: ActivityItem[];
}

export interface PersonalView {
  personal: boolean;
  order: string[];
  density: string;
  focus: { sites: string[]; suppliers: string[]; sla_first: boolean };
  notes: string;
}

export interface NetworkNode {
  id: string;
  site: string | null;
  state: string;
}

export interface NetworkSnapshot {
  nodes: NetworkNode[];
  sites: { id: string | null; name: string }[];
}

export interface BatteryEntry {
  site: string;
  battery_min: number;
  power_off_min: number | null;
  dark_at: string | null;
  dark_for_min: number;
  outage_expected: boolean;
}

export interface Advisory {
  key: string;
  type: string;
  kind: string;
  title: string;
  supplier?: string | null;
  failed?: string | null;
  links?: string[];
  can_cause?: string[];
  battery?: BatteryEntry[];
  articles?: { url: string; title?: string | null; outlet: string }[];
  starts_in_min?: number | null;
  severity: string;
  certainty: string;
  at_risk?: { customers: number; sla_count: number; redundancy_at_risk: string[] };
  source: string;
  sender?: string | null;
  expires?: string | null;
}
