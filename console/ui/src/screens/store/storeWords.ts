// The Store's words: how an item stands, the Discover order and sizes.
import type { Tone } from "../../shared/types/tone";

export interface StoreItem {
  id: string;
  kind: "connector" | "tool" | "model";
  name: string;
  about: string;
  way: string;
  install_mb: number;
  monthly_mb: number;
  installed: boolean;
  enabled: boolean;
  needs: string | null;
  refused: string | null;
  waiting: number;
  in_use_as: string[];
  licence: string | null;
  licence_class: "permissive" | "copyleft" | "unknown";
  install_hint: string | null;
}

export const WAYS: Record<string, string> = {
  adapter: "built-in adapter",
  definition: "a definition",
  mcp: "its MCP server",
  bridge: "the tool bridge",
  file: "a file",
  webhook: "a webhook",
  catalogue: "on the server",
  container: "a container",
  provider: "a provider",
  self_hosted: "your own server",
};

export const KINDS = {
  connector: { label: "Connectors", says: "reach your other systems" },
  tool: { label: "Tools", says: "programs the AI runs for its work" },
  model: { label: "Models", says: "what the AI thinks with" },
} as const;

export function itemStanding(item: StoreItem): { label: string; tone: Tone } {
  if (item.refused) return { label: "Not allowed here", tone: "neutral" };
  if (item.waiting > 0) return { label: "Waiting for a decision", tone: "accent" };
  if (item.installed) return { label: "In use", tone: "ok" };
  if (item.kind === "model" && item.enabled) return item.needs ? { label: "Needs attention", tone: "minor" } : { label: "Ready", tone: "ok" };
  return { label: "Available", tone: "info" };
}

// Always first after the organisation's choice: the MCP, declared, file and webhook adapters.
export const FIRST_CONNECTORS = ["adapter:mcp", "adapter:declared", "adapter:file", "adapter:webhook"];

export function discoverOrder(items: StoreItem[], chosen: string[]): StoreItem[] {
  const first = [...chosen, ...FIRST_CONNECTORS.filter((id) => !chosen.includes(id))];
  const byId = new Map(items.map((item) => [item.id, item]));
  const head = first.flatMap((id) => byId.get(id) ?? []);
  return [...head, ...items.filter((item) => !first.includes(item.id))];
}

export function matchesFind(item: StoreItem, find: string): boolean {
  const text = find.trim().toLowerCase();
  return !text || [item.name, item.about, WAYS[item.way] ?? item.way].some((f) => f.toLowerCase().includes(text));
}

/** What the size field keeps of what is typed: digits only. */
export const digitsOnly = (typed: string) => typed.replace(/\D+/g, "");
