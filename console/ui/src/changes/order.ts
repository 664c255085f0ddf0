// The deck's order: what needs a person first, then what waits, then what moves; newest first within.
import type { Change } from "./types";

const FIRST = ["needs_human", "proposed", "awaiting_approval", "approved", "applying", "verifying", "compensating"];

const rank = (status: string) => {
  const at = FIRST.indexOf(status);
  return at < 0 ? FIRST.length : at;
};

export function deckOrder<T extends Pick<Change, "status" | "planned_at">>(changes: readonly T[]): T[] {
  return [...changes].sort((a, b) => rank(a.status) - rank(b.status) || b.planned_at.localeCompare(a.planned_at));
}
