// What a router plan adds, changes and removes, counted over the fields whose values differ.
import type { ResourceChange, Step } from "./types";

export type FieldChange = { field: string; op: "add" | "remove" | "change"; before: string; after: string };

/** The fields of one step that differ (a missing value counts as empty), and those left as they were. */
export function fieldChanges(step: Step): { changed: FieldChange[]; unchanged: string[] } {
  const previous = step.previous ?? {};
  const sets = step.sets ?? {};
  const changed: FieldChange[] = [];
  const unchanged: string[] = [];
  for (const field of new Set([...Object.keys(previous), ...Object.keys(sets)])) {
    const before = previous[field] ?? "";
    const after = sets[field] ?? "";
    if (before === after) unchanged.push(field);
    else changed.push({ field, before, after, op: before === "" ? "add" : after === "" ? "remove" : "change" });
  }
  return { changed, unchanged };
}

export interface Counts {
  add: number;
  change: number;
  remove: number;
}

export function routerCounts(steps: readonly Step[]): Counts {
  const counts = { add: 0, change: 0, remove: 0 };
  for (const step of steps) for (const c of fieldChanges(step).changed) counts[c.op] += 1;
  return counts;
}

/** The mark of a resource change: create +, update ~, delete -, replace -/+; a no-op has none. */
export function resourceMark(change: ResourceChange): "+" | "~" | "-" | "-/+" | null {
  const actions = change.actions;
  if (actions.includes("replace") || (actions.includes("delete") && actions.includes("create"))) return "-/+";
  if (actions.includes("create")) return "+";
  if (actions.includes("update")) return "~";
  if (actions.includes("delete")) return "-";
  return null;
}

export function resourceCounts(steps: readonly Step[]): Counts {
  const counts = { add: 0, change: 0, remove: 0 };
  for (const step of steps)
    for (const change of step.changes ?? []) {
      const mark = resourceMark(change);
      if (mark === "+") counts.add += 1;
      else if (mark === "~") counts.change += 1;
      else if (mark === "-") counts.remove += 1;
      else if (mark === "-/+") {
        counts.add += 1;
        counts.remove += 1;
      }
    }
  return counts;
}

export const planSummary = (c: Counts) => `Plan: ${c.add} to add, ${c.change} to change, ${c.remove} to remove.`;
