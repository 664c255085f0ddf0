// The case list's words, and who opened a work item.
import type { Tone } from "../shared/types/tone";

const STATUS: Record<string, [string, Tone]> = {
  open: ["Open", "minor"],
  investigating: ["Being worked", "minor"],
  resolved: ["Resolved", "ok"],
};

export function caseStatus(status: string): { label: string; tone: Tone } {
  const known = STATUS[status] ?? STATUS.open;
  return { label: known[0], tone: known[1] };
}

/** "the worker" for the platform's worker, the person's name for a person, else "someone". */
export function opener(principal: string | null | undefined): string {
  if (!principal) return "someone";
  if (principal.startsWith("agent:")) return "the worker";
  if (principal.startsWith("human:")) return principal.slice(6) || "someone";
  return principal;
}
