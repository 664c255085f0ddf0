// The change vocabulary every screen shares: status, undo and risk words, the risky rule,
// and the clean-up of principals in the platform's texts.
import type { Tone } from "../shared/types/tone";
import type { Change } from "./types";

const STATUS: Record<string, [string, Tone]> = {
  proposed: ["Waiting for approval", "accent"],
  awaiting_approval: ["Waiting for a second approver", "accent"],
  approved: ["Approved: runs on the next tick", "info"],
  applying: ["Applying", "info"],
  verifying: ["Verifying", "info"],
  compensating: ["Undoing it", "minor"],
  committed: ["Fixed and confirmed", "ok"],
  rolled_back: ["Undone exactly", "minor"],
  needs_human: ["Needs a person", "critical"],
  closed: ["Closed by a person", "neutral"],
  rejected: ["Rejected", "neutral"],
  expired: ["Expired", "neutral"],
  drafted: ["Recorded only (draft mode)", "tracked"],
  refused: ["Refused", "major"],
};

export const MOVING_STATUSES = new Set(["applying", "verifying", "compensating"]);

/** The status badge's label and tone; a committed change of no case is simply "Done". */
export function statusWords(status: string, caseId?: string | null): { label: string; tone: Tone } {
  if (status === "committed" && !caseId) return { label: "Done", tone: "ok" };
  const known = STATUS[status];
  return known ? { label: known[0], tone: known[1] } : { label: status.replace(/_/g, " "), tone: "neutral" };
}

const UNDO: Record<string, [string, Tone, string]> = {
  R0: ["Reads only", "neutral", ""],
  R1: ["Undo ready", "ok", "exactly undone if it does not work"],
  R2: ["Undo ready · wide reach", "minor", "undone if it does not work; many things depend on it"],
  R3: ["No automatic undo", "critical", "cannot be undone automatically: a person approves it knowing that"],
};

export function undoWords(reversibility: string | null | undefined): { label: string; tone: Tone; sentence: string } {
  const known = reversibility ? UNDO[reversibility] : undefined;
  return known ? { label: known[0], tone: known[1], sentence: known[2] } : { label: "Classed on its page", tone: "neutral", sentence: "" };
}

const RISK_TONES: Record<string, Tone> = { low: "ok", medium: "minor", high: "major", critical: "critical" };

export const riskTone = (riskClass: string | null | undefined): Tone => RISK_TONES[riskClass ?? ""] ?? "neutral";

/** The one rule of which changes are approved only by holding the button. */
export function isRisky(change: Pick<Change, "reversibility" | "risk"> & { steps?: { pivot?: boolean }[] }, counting: { pivots?: boolean } = {}): boolean {
  if (change.reversibility === "R3" || change.risk?.class === "critical") return true;
  return Boolean(counting.pivots && change.steps?.some((s) => s.pivot));
}

/** "agent:night_shift" reads "the night shift agent" anywhere in a text; "human:" is dropped. */
export function cleanPrincipals(text: string | null | undefined): string {
  return (text ?? "")
    .replace(/agent:([A-Za-z0-9_-]+)/g, (_, name: string) => `the ${name.replace(/[_-]/g, " ")} agent`)
    .replace(/human:/g, "");
}

export const WAITING = new Set(["proposed", "awaiting_approval"]);

/** A prerequisite in one of these states no longer holds a change back. */
export const FINISHED_OK = new Set(["committed"]);
