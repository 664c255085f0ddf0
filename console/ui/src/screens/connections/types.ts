// What the platform answers about connections.
export interface Source {
  id: string;
  name: string;
  kind: string;
  records: number;
  last_received_at: string | null;
  health: { status: string; last_success_at: string | null; last_error: string | null };
  config: {
    enabled: boolean;
    on_trial: boolean;
    write_mode: "live" | "draft" | null;
    base_url?: string | null;
    definition: { id: string; name: string } | null;
    definition_version: number | null;
    [field: string]: unknown;
  };
}

export interface DefinitionVersion {
  version: number;
  status: "proposed" | "approved" | "rejected";
  hash: string;
  note: string;
  problems: string[];
  proposed_by: string | null;
  decided_by: string | null;
  why: string | null;
}

export interface DefinitionRequest {
  method: "GET" | "POST";
  path: string;
  says: string;
  for: string;
}

export interface Make {
  stream: string;
  what: string;
  aliases: string[];
  facts: string[];
}

export interface DefinitionSummary {
  requests: DefinitionRequest[];
  posts: number;
  makes: Make[];
}

/** One version as GET /adapters/{id}/versions/{v} answers it. */
export interface VersionContent extends DefinitionVersion {
  definition: Record<string, unknown>;
  summary: DefinitionSummary;
}

/** What the platform answers a drafting. */
export interface Drafted {
  id: string;
  version: number;
  notes: string;
  unsure: string[];
}

export interface Definition {
  id: string;
  name: string;
  about: string;
  space: string;
  built_in: boolean;
  in_force: number | null;
  tested_against: string | null;
  versions: DefinitionVersion[];
  waiting: number;
}

export interface Suggestion {
  class: string;
  why: string;
  object: string | null;
  inverse_tool: string | null;
}

export interface McpTool {
  tool: string;
  description: string;
  args: string[];
  required: string[];
  blocked: string | null;
  changed: boolean;
  class: string | null;
  suggested: Suggestion | null;
  inverse: { tool: string; args: Record<string, unknown> } | null;
  verify: { tool: string; args: Record<string, unknown> } | null;
  map: { list: string } | null;
  read_only: boolean;
}

export interface Program {
  name: string;
  licence: string;
  for: string;
  does: string;
  install: string;
  installed: boolean;
}

/** A sample of what a first look made: a thing, or an alarm. */
export interface Made {
  kind: string;
  name?: string | null;
  aliases?: string[];
  facts?: Record<string, unknown>;
  alarm?: { host: string | null; text: string; severity: string };
}

export interface TrialReport {
  ok: boolean;
  check: string;
  streams: Record<string, { ok: boolean; error: string | null; records: number; problems: string[]; made?: Made[] }>;
}
