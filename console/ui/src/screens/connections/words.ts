// How a connection is named and how it stands, in the words the screen shows.
import { humanise } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";
import type { McpTool, Source } from "./types";

export const KIND_NAMES: Record<string, string> = {
  routeros: "MikroTik routers",
  snmp: "Devices by SNMP",
  ocsf: "A security tool (SIEM, EDR, SOC)",
  webhook: "Anything that can send JSON",
  splynx: "Splynx",
  mcp: "A tool with its own MCP server",
  mailbox: "A mailbox for suppliers",
  cloud_account: "An AWS or Azure account",
  file: "A file exported from a tool",
  syslog: "Syslog",
  icmp: "Ping",
  cloud_inventory: "Cloud inventory",
  statuspage: "Suppliers’ status pages",
  news: "News",
  cap: "Public warnings",
  loadshedding: "Load-shedding",
  tmf621: "A supplier’s API",
  portal: "A supplier’s portal",
  tool_bridge: "A tool’s API (actions)",
  opentofu: "Cloud state",
};

export const RECEIVING = new Set(["ocsf", "webhook", "syslog", "icmp", "file", "opentofu"]);

export function kindName(source: Pick<Source, "kind" | "config">): string {
  if (source.kind === "declared") return source.config.definition?.name ?? "A definition";
  return KIND_NAMES[source.kind] ?? humanise(source.kind);
}

export interface Standing {
  label: string;
  tone: Tone;
}

export function standing(source: Source): Standing {
  if (!source.config.enabled) return { label: "Detached", tone: "minor" };
  if (source.config.on_trial) return { label: "On trial: nothing kept", tone: "minor" };
  if (RECEIVING.has(source.kind)) {
    return source.records > 0 ? { label: "Receiving", tone: "ok" } : { label: "Nothing received yet", tone: "neutral" };
  }
  switch (source.health.status) {
    case "ok":
      return { label: "Reading", tone: "ok" };
    case "degraded":
      return { label: "Partly reading", tone: "minor" };
    case "failing":
      return { label: "Not answering", tone: "critical" };
    default:
      return { label: "Not read yet", tone: "neutral" };
  }
}

/** The drawer's longer "Stands" text. */
export function standingText(source: Source): string {
  if (!source.config.enabled) return "Detached: the platform does not reach it";
  if (source.config.on_trial) return "On trial: read to show what it holds; nothing is kept until its definition is approved";
  return standing(source).label;
}

export const lastHeard = (source: Source) => source.health.last_success_at ?? source.last_received_at;

export function readThrough(source: Source): string {
  if (source.config.definition) return `a definition · v${source.config.definition_version ?? "?"}`;
  return source.kind === "mcp" ? "its MCP server" : "a built-in adapter";
}

export function writes(source: Source): string {
  if (source.config.write_mode === "live") return "live, by approval";
  return source.config.write_mode === "draft" ? "drafts only" : "never";
}

export function writesText(source: Source): string {
  if (source.config.write_mode === "live") return "live, each by a person’s approval";
  return source.config.write_mode === "draft" ? "drafts only, until switched live" : "never: this connection only reads";
}

export function matchesFind(source: Source, find: string): boolean {
  const text = find.trim().toLowerCase();
  if (!text) return true;
  return [source.name, source.id, kindName(source), source.kind, source.config.definition?.name ?? ""].some((field) =>
    field.toLowerCase().includes(text),
  );
}

export const CLASSES: Record<string, { label: string; says: string; tone: Tone }> = {
  R0: { label: "Read", says: "the assistant may use it to look things up", tone: "ok" },
  R1: { label: "Small change", says: "asked for, approved, easily undone", tone: "info" },
  R2: { label: "Change", says: "asked for and approved like any change", tone: "minor" },
  R3: { label: "Cannot be undone", says: "always a person, with care", tone: "major" },
};

/** A call as written: the tool's name and its arguments in brackets. */
export function callText(call: { tool: string; args: Record<string, unknown> }): string {
  const args = Object.entries(call.args ?? {}).map(([name, value]) => `${name}=${typeof value === "string" ? value : JSON.stringify(value)}`);
  return `${call.tool}(${args.join(", ")})`;
}

/** What deciding a tool sends. */
export function decideBody(tool: McpTool, klass: string, takeSuggestion: boolean): Record<string, unknown> {
  const suggested = takeSuggestion && tool.suggested?.class === klass ? tool.suggested : null;
  const body: Record<string, unknown> = {
    klass,
    why: suggested
      ? `accepted the suggestion: ${suggested.why}`
      : `decided in Connections as ${CLASSES[klass].label.toLowerCase()}`,
  };
  if (klass !== "R0") {
    body.object = suggested?.object ?? tool.suggested?.object ?? null;
    body.object_alias = "id";
    const inverse = suggested?.inverse_tool ?? tool.inverse?.tool ?? null;
    if (klass !== "R3" && inverse) {
      body.inverse_tool = inverse;
      body.inverse_args = tool.inverse?.tool === inverse ? tool.inverse.args : {};
    }
    if (tool.verify) {
      body.verify_tool = tool.verify.tool;
      body.verify_args = tool.verify.args;
    }
  }
  return body;
}
