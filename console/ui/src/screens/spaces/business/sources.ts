// How "Your tools" reads a connected source: its kind in words, its write badge, its last sign.
import { humanise, relativeTime } from "../../../shared/text/format";
import type { Tone } from "../../../shared/types/tone";

export interface Source {
  id: string;
  name: string;
  kind: string;
  config?: { write_mode?: string | null } | null;
  health?: { last_success_at?: string | null } | null;
  last_received_at?: string | null;
}

const KINDS: Record<string, string> = {
  splynx: "Billing and tickets",
  mailbox: "Supplier mailbox",
  tmf621: "A supplier’s API",
  portal: "A supplier’s portal",
  mcp: "A tool’s MCP server",
  tool_bridge: "A tool’s API",
  webhook: "A webhook",
  statuspage: "Suppliers’ status pages",
  declared: "Through a definition",
};

export const kindWords = (kind: string): string => KINDS[kind] ?? humanise(kind);

export function writeBadge(mode: string | null | undefined): { label: string; tone: Tone } {
  if (mode === "live") return { label: "writes by approval", tone: "accent" };
  if (mode === "draft") return { label: "drafts only", tone: "neutral" };
  return { label: "read only", tone: "neutral" };
}

/** The last success, else the last data, else "–". */
export function lastSign(source: Source, now: number): string {
  const when = source.health?.last_success_at ?? source.last_received_at;
  return when ? relativeTime(when, now) : "–";
}
