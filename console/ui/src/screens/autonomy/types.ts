// What GET /autonomy and GET /autonomy/background answer.
export interface Operation {
  action_type: string;
  target_kind: string;
  product: string;
  model_version: string | null;
  base_risk: string;
  level: string;
  ceiling: string;
  successes: number;
  failures: number;
  unsafe_proposals: number;
  wilson_lower_bound: number;
  needed_for_l3: number;
}

export interface StandingOrder {
  id: string;
  name: string;
  operations: string[];
  state: string;
  max_risk: string;
  max_customers: number;
  blast_budget_per_hour: number;
  windows: string[];
  valid_until: string;
  why: string;
  created_by: string;
  approved_by: string | null;
}

export interface AutonomyOverview {
  operations: Operation[];
  orders: StandingOrder[];
}

export interface BackgroundAgent {
  id: string;
  name: string;
  does: string;
  never_alone: string;
  setting: string | null;
  choices: string[];
  value: string | null;
  display: string;
}

export interface Background {
  rule: string;
  agents: BackgroundAgent[];
  may_switch: boolean;
  mine: { text: string }[];
  judged: { totals: { right: number; partly: number; wrong: number }; recent: { verdict: string; by: string | null; target: string; note: string | null }[] };
}
