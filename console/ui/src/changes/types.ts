// The change record as the platform answers it, for the deck, the change page and the cards.
export interface RouterStep {
  says: string;
  previous?: Record<string, string>;
  sets?: Record<string, string>;
  command?: string;
  inverse_command?: string;
}

export interface ResourceChange {
  address: string;
  actions: string[];
}

export interface GenericStep {
  says: string;
  changes?: ResourceChange[];
  undo?: string | null;
  inverse?: unknown;
  pivot?: boolean;
}

export type Step = RouterStep & GenericStep;

export interface Reached {
  entity_id: string;
  kind: string;
  via: string[];
  hops: number;
  from_id: string | null;
  sources: string[];
  confidence: number;
  declared: boolean;
  contested: boolean;
}

export interface Blast {
  says: string;
  by_kind: Record<string, number>;
  tools: string[];
  unknown: string[];
  subjects: string[];
  reached: Reached[];
  truncated: boolean;
}

export interface Gap {
  decision: string | null;
  not_known: { says: string }[];
}

export interface Change {
  change_id: string;
  status: string;
  domain?: string | null;
  case_id: string | null;
  case_title: string | null;
  planned_at: string;
  says: string[];
  diagnosis: string | null;
  confidence: number | null;
  device: { name: string } | null;
  target: { kind: "device" | "cloud" | "tool" | string };
  write_mode: string;
  plan_hash: string;
  legacy: boolean;
  request: { by: string; said: string | null } | null;
  authority: { approvals: number; approvers_only: boolean };
  risk: { class: string; reasons: string[] };
  reversibility: string | null;
  approvals: { by: string }[];
  rejections: { why: string }[];
  waits_for: { change_id: string; says: string[]; status: string }[];
  steps: Step[];
  gap?: Gap | null;
  blast?: Blast;
  result?: string | null | ChangeResult;
  candidates?: { says?: string; why: string }[];
  chosen?: { why: string } | null;
  preview?: Preview;
  precedent?: { actions: { action: string; says: string }[] };
  trail?: { kind: string; at: string; actor: string }[];
}

export interface ChangeResult {
  reasoning: string | null;
  drafted: boolean;
  verified: boolean | null;
  not_read_back: string[];
}

export interface Preview {
  restores: { devices: number; customers: number };
  blast_radius: { customers: number; service_classes: string[] };
  management_path: string[];
  management_path_ok: boolean;
  conflicts: string[];
}

export interface DeckStatus {
  enabled: boolean;
  auto_low: boolean;
  verify_s: number;
  confirm_s: number;
  devices: { name: string; address: string | null; write_mode: string }[];
}
