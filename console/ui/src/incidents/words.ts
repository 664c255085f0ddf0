// The incident vocabulary the desk, the wall and the map share: phases, tones, teams, domains,
// event types, trail outcomes, held-engagement decisions, and the headline of a case.
import { humanise } from "../shared/text/format";
import type { Tone } from "../shared/types/tone";
import type { CaseSummary, RootCause } from "./types";

const PHASES: Record<string, [string, Tone, string]> = {
  open: ["Detecting", "info", "Signals are settling before the first investigation"],
  investigating: ["Working", "major", "On a ticket; the Dedurar is working it"],
  tracked: ["Tracked", "tracked", "Tracked internally: a degradation that has not lasted long enough to be ticketed"],
  restored: ["Restored", "ok", "Service is back; watching for stability before resolving"],
  resolved: ["Resolved", "ok", "Stable; customers told; tickets close after the watch"],
  closed: ["Closed", "neutral", "Tickets closed after the watch period"],
};

export function phaseWords(phase: string | null | undefined): { label: string; tone: Tone; hint: string } {
  const [label, tone, hint] = PHASES[phase ?? ""] ?? PHASES.open;
  return { label, tone, hint };
}

export function incidentTone(c: Pick<CaseSummary, "phase" | "sla_customers" | "customers_seen"> & { root_cause?: RootCause | null }): Tone {
  if (c.phase === "resolved" || c.phase === "closed" || c.phase === "restored") return "ok";
  if (c.phase === "tracked") return "tracked";
  if (c.sla_customers > 0) return "critical";
  if (c.root_cause?.incident_type === "outage" && c.customers_seen > 0) return "critical";
  return "major";
}

const TEAMS: Record<string, string> = {
  noc: "NOC", field: "Field services", tier2: "Tier 2", provisioning: "Provisioning & QA", qa: "Provisioning & QA",
  network: "Network engineering",
};

export const teamLabel = (owner: string | null | undefined) => (owner ? TEAMS[owner] ?? humanise(owner) : "Unassigned");

const DOMAINS: Record<string, string> = { ours: "Our network", supplier: "Supplier", customer: "Customer side", unknown: "Not yet located" };

export const domainLabel = (domain: string | null | undefined) => (domain ? DOMAINS[domain] ?? humanise(domain) : "Not yet located");

const PRIORITY: Record<string, Tone> = { urgent: "critical", high: "major", medium: "minor", low: "neutral" };
export const priorityTone = (priority: string) => PRIORITY[priority] ?? "neutral";

const IMPACT: Record<string, Tone> = { unavailable: "critical", at_risk: "major", degraded: "minor", reported: "info", unknown: "neutral" };

export function impactWords(impact: string | null | undefined, problem: boolean): { label: string; tone: Tone } {
  if (!problem) return { label: "Cleared", tone: "ok" };
  return { label: humanise(impact ?? "unknown"), tone: IMPACT[impact ?? "unknown"] ?? "neutral" };
}

export const EVENT_TYPES: [string, string, Tone][] = [
  ["communications", "Communications", "critical"],
  ["quality_of_service", "Quality of service", "minor"],
  ["environmental", "Environmental", "major"],
  ["equipment", "Equipment", "major"],
  ["processing_error", "Processing", "tracked"],
  ["trouble_report", "Customer reports", "info"],
  ["security", "Security", "tracked"],
  ["unknown", "Unrecognised", "neutral"],
];

export function eventType(type: string): { key: string; label: string; tone: Tone } {
  const found = EVENT_TYPES.find(([key]) => key === type) ?? EVENT_TYPES[EVENT_TYPES.length - 1];
  return { key: found[0], label: found[1], tone: found[2] };
}

const OUTCOMES: Record<string, Tone> = {
  done: "ok", recorded: "ok", draft: "minor", flagged: "major", assisted: "info", failed: "critical", learned: "tracked", proposed: "tracked",
};
export const outcomeTone = (outcome: string) => OUTCOMES[outcome] ?? "neutral";

const DECISIONS: Record<string, [string, Tone]> = {
  proceed: ["Known enough", "ok"],
  acquire: ["Reading the source again", "info"],
  ask_human: ["Waiting for a person", "accent"],
  escalate: ["Escalated to tier 2", "major"],
  abstain: ["Not enough to act", "neutral"],
};

export function decisionWords(decision: string): { label: string; tone: Tone } {
  const [label, tone] = DECISIONS[decision] ?? [humanise(decision), "neutral"];
  return { label, tone };
}

const PROBLEMS: Record<string, string> = {
  absent: "not known", stale: "not confirmed lately", low_confidence: "not sure enough", contested: "records disagree",
};
export const problemWords = (problem: string) => PROBLEMS[problem] ?? humanise(problem).toLowerCase();

/** A gap as the held engagements and the Vivad's panel show it: fact, problem, believed values. */
export function gapText(gap: { required: { says: string }; problem: string; believed?: string[] }): string {
  const believed = gap.believed?.length ? ` (${gap.believed.join(" or ")})` : "";
  return `${humanise(gap.required.says)}: ${problemWords(gap.problem)}${believed}`;
}

/** The root cause's name and humanised type, else the case title. */
export function headline(c: { title: string; root_cause?: RootCause | null }, joiner = " · "): string {
  const cause = c.root_cause;
  if (!cause?.name) return c.title;
  return cause.incident_type ? `${cause.name}${joiner}${humanise(cause.incident_type)}` : cause.name;
}

/** The briefing's confidence badge: hidden without a confidence, shown (as 0%) when it is 0. */
export function confidenceBadge(cause: { confidence: number | null; confirmed: boolean } | null): { text: string; confirmed: boolean } | null {
  if (!cause || cause.confidence == null) return null;
  return { text: `${Math.round(cause.confidence * 100)}% ${cause.confirmed ? "confirmed" : "not confirmed"}`, confirmed: cause.confirmed };
}
