// The security space's words and rules, apart from the page so they can be tested.
import { pluralCount, shortDuration } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";
import type { Containment, Finding, SecurityOverview } from "./types";

export const SEVERITIES = ["fatal", "critical", "high", "medium", "low", "informational", "unknown"];

export const severityRank = (severity: string | null | undefined) => {
  const at = SEVERITIES.indexOf(severity ?? "");
  return at === -1 ? SEVERITIES.length : at;
};

export function severityTone(severity: string | null | undefined): Tone {
  if (severity === "fatal" || severity === "critical") return "critical";
  if (severity === "high") return "major";
  if (severity === "medium") return "minor";
  return "neutral";
}

export const bySeverity = <T extends { severity: string }>(rows: T[]) =>
  [...rows].sort((a, b) => severityRank(a.severity) - severityRank(b.severity));

export function securityHeadline(data: SecurityOverview | undefined): string {
  if (!data) return "Security";
  const c = data.counts;
  if (c.waiting) return `${pluralCount(c.waiting, "containment")} waiting for a person`;
  if (c.serious) return `${pluralCount(c.serious, "serious finding")} open`;
  if (c.weak_spots_high) return `${pluralCount(c.weak_spots_high, "serious weak spot")} in the devices’ set-up`;
  if (c.open_findings) return `${pluralCount(c.open_findings, "finding")} open, none serious`;
  if (c.tools || c.devices_checked) return "Nothing open";
  return "No security tool is connected yet";
}

export function securityHealth(data: SecurityOverview | undefined): { label: string; tone: Tone } {
  const c = data?.counts;
  if (c && (c.waiting || c.serious || c.weak_spots_high)) return { label: "Needs you", tone: "major" };
  if (c && (c.open_findings || c.weak_spots)) return { label: "Being looked at", tone: "minor" };
  return { label: "All good", tone: "ok" };
}

/** What "For (hours)" sends: rounded and held to 1 to 24; anything not a number sends the rules' hours. */
export function containHours(typed: string, rules: number): number {
  const text = typed.trim();
  const value = text === "" ? NaN : Number(text);
  if (!Number.isFinite(value)) return rules;
  return Math.min(24, Math.max(1, Math.round(value)));
}

export const ACTIVE = ["waiting", "applying", "in force"];
export const NOW = ["waiting", "in force", "applying", "check"];

export const containmentFor = (containment: Containment[], address: string | null | undefined) =>
  address ? containment.find((c) => c.address === address && ACTIVE.includes(c.state)) : undefined;

const STATE_TONES: Record<string, Tone> = {
  waiting: "major", "in force": "accent", ended: "neutral", applying: "info", declined: "neutral", check: "critical",
  "not applied": "neutral",
};
export const stateTone = (state: string): Tone => STATE_TONES[state] ?? "neutral";

export function stands(c: Pick<Containment, "state" | "says" | "ends_at">, now: number = Date.now()): string {
  if (c.state === "in force" && c.ends_at) {
    const left = (Date.parse(c.ends_at) - now) / 1000;
    return "in force, ends " + (left <= 0 ? "now" : `in ${shortDuration(left)}`);
  }
  return c.says;
}

export const operationWords = (operation: string) =>
  operation === "quarantine_address" ? "Cut off from the internet" : "Blocked at the edge";

export function matchesFinding(f: Finding, text: string, onlyOpen: boolean, severity: string): boolean {
  if (onlyOpen && !f.open) return false;
  if (severity && f.severity !== severity) return false;
  const needle = text.trim().toLowerCase();
  if (!needle) return true;
  return [f.title, f.source_address, f.target_address, f.tool, f.device?.name].some((v) => (v ?? "").toLowerCase().includes(needle));
}

export function findingStatus(f: Finding): { label: string; tone: Tone } {
  if (f.open && f.case_id) return { label: "a case", tone: "major" };
  if (f.open) return { label: "open", tone: "minor" };
  return { label: "closed", tone: "ok" };
}

export const splitRanges = (text: string) => text.split(",").map((s) => s.trim()).filter(Boolean);
