// The desk's own arithmetic: the fault path's elements, supplier progress, the timeline's span
// and a draft's text.
import type { Draft, PathHop, SupplierTicket, TimelineEvent } from "./types";

export type PathElement = { type: "card"; hop: PathHop } | { type: "impact"; hop: PathHop } | { type: "connector"; hop: PathHop | null };

/** Links become connectors; any other hop gets an empty connector before it unless one is there already. */
export function pathLayout(path: readonly PathHop[]): PathElement[] {
  const out: PathElement[] = [];
  for (const hop of path) {
    if (hop.kind === "link") {
      out.push({ type: "connector", hop });
      continue;
    }
    if (out.length > 0 && out[out.length - 1].type !== "connector") out.push({ type: "connector", hop: null });
    out.push({ type: hop.kind === "impact" ? "impact" : "card", hop });
  }
  return out;
}

const STAGES = ["logged", "acknowledged", "in_progress", "resolved"];

/** How many of the four stages a ticket reached, and whether it is done (then all show in ok). */
export function supplierProgress(ticket: Pick<SupplierTicket, "state">): { reached: number; done: boolean } {
  const state = ticket.state === "closed" ? "resolved" : ticket.state;
  const at = STAGES.indexOf(state);
  const reached = at < 0 ? 1 : at + 1;
  return { reached, done: reached === STAGES.length };
}

export const CHART_LEFT = 130;
export const CHART_RIGHT = 990;

/** From the earliest of the opening and every event's start to the latest event, over at least 60 s. */
export function timelineSpan(openedAt: string, events: readonly Pick<TimelineEvent, "at" | "since">[]): { start: number; end: number } {
  const starts = [Date.parse(openedAt), ...events.map((e) => Date.parse(e.since ?? e.at))].filter(Number.isFinite);
  const ends = events.map((e) => Date.parse(e.at)).filter(Number.isFinite);
  const start = Math.min(...starts);
  const end = Math.max(start + 60_000, ...ends);
  return { start, end };
}

export function timelineX(ms: number, span: { start: number; end: number }): number {
  return CHART_LEFT + ((ms - span.start) / (span.end - span.start)) * (CHART_RIGHT - CHART_LEFT);
}

export const CHART_WIDTH = 1000;

/** Where a mark's hover card goes, in percent of the chart: beside the mark at
 * (x, y) in chart units, on its right in the chart's left part and on its left
 * past the middle, so that it stays inside the chart. */
export function hoverCardPlacement(x: number, y: number, height: number): { left: string; top: string; side: "right" | "left" } {
  const percent = (share: number) => `${(share * 100).toFixed(2)}%`;
  return { left: percent(x / CHART_WIDTH), top: percent(y / height), side: x > CHART_WIDTH * 0.6 ? "left" : "right" };
}

function firstText(record: unknown): string | null {
  if (!record || typeof record !== "object") return null;
  const r = record as Record<string, unknown>;
  for (const key of ["message", "body", "text", "subject"]) {
    const value = r[key];
    if (typeof value === "string" && value.trim()) return value;
  }
  const inner = r.draft as Record<string, unknown> | undefined;
  if (inner && typeof inner.body === "string" && inner.body.trim()) return inner.body;
  return null;
}

/** The first non-empty of message, body, text, subject (or draft.body) of the output, else of the input. */
export function draftText(draft: Pick<Draft, "input" | "output">): string {
  return firstText(draft.output) ?? firstText(draft.input) ?? "";
}
