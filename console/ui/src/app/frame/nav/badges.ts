// The side bar's counters, from what the frame polls.
import type { BadgeName } from "./items";

export type BadgeSources = {
  openCases?: number | null;
  patternsWaiting?: number | null;
  problems?: unknown[] | null;
  changes?: { status: string }[] | null;
};

const WAITING = new Set(["proposed", "awaiting_approval"]);

export function badgeCounts(s: BadgeSources): Record<BadgeName, number> {
  return {
    cases: s.openCases ?? 0,
    learned: (s.patternsWaiting ?? 0) + (s.problems?.length ?? 0),
    changes: (s.changes ?? []).filter((c) => WAITING.has(c.status)).length,
  };
}

/** The text a badge shows: nothing for zero, "99+" above 99 in the folded rail. */
export function badgeText(count: number, folded: boolean): string | null {
  if (count <= 0) return null;
  return folded && count > 99 ? "99+" : String(count);
}

/** What a list item shows in the folded rail instead of an icon: its label's first two letters or digits. */
export function railInitials(label: string): string {
  return (label.match(/[\p{L}\p{N}]/gu) ?? []).slice(0, 2).join("");
}
