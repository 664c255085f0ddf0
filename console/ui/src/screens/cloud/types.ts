// The cloud overview as GET /cloud/overview answers it.
export type SetupState = "drifted" | "waiting" | "live" | "not_live";
export type FormValue = string | number | boolean;

export interface CloudField {
  name: string;
  label: string;
  type: "choice" | "number" | "text" | string;
  values?: string[];
  optional?: boolean;
  min?: number | null;
  max?: number | null;
  help?: string;
}

export interface CloudTemplate {
  template: string;
  label: string;
  about: string;
  provider: string | null;
  fields: CloudField[];
}

export interface CloudSetup {
  workspace: string;
  label: string;
  state: SetupState;
  account: string | null;
  resources: { id: string; type: string; name: string }[];
  last: { change_id: string; planned_at: string; moved_at: string | null; asked_by: string | null } | null;
  says: string;
  drift: { says: string } | null;
  form: Record<string, FormValue>;
  template: string | null;
  live_since: string | null;
  changes: number;
}

export interface CloudOverview {
  counts: { setups: number; live: number; waiting: number; drifted: number; resources: number; unmanaged: number; accounts: number };
  tool_ready: boolean;
  drift: { workspace: string; says: string; opened_at: string | null; case_id: string | null }[];
  setups: CloudSetup[];
  by_type: { type: string; total: number; unmanaged: number }[];
  templates: CloudTemplate[];
  accounts: { name: string; provider: string; variables: string[] }[];
  inventories: { source_id: string; name: string; records: number; last_at: string | null }[];
}
