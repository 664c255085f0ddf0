// What GET /readiness, GET /readiness/system and POST /readiness/practice answer.
export interface Step {
  id: string;
  title: string;
  says: string;
  done: boolean;
  action?: { label: string; call?: boolean; screen?: string } | null;
}

export interface Readiness {
  percent: number;
  next: string | null;
  steps: Step[];
  ai?: Record<string, { label: string; on: boolean; says: string }>;
}

export interface SystemReadiness {
  runtime: string;
  percent: number;
  checks: { area: string; name: string; status: "ok" | "warn" | "fail"; says: string; fix: string }[];
}

export interface Practice {
  status: string;
  plan: { setting: string; before: string; after: string }[];
  calls: { kind: "forward" | "compensate" }[];
  restored: boolean;
}
