// The knowledge screens' rules that are worth a test of their own: the focus of a conflict,
// the chronic strip's days, the Pulse's filter counts, the teach dialog's start, the map.
import { TIME_ZONE } from "../../shared/text/format";

/** A conflict's focus is "{subject}:{attribute}", split at its last ":" (subject ids hold colons). */
export function splitFocus(focus: string): { subject: string; attribute: string } | null {
  const at = focus.lastIndexOf(":");
  if (at <= 0 || at === focus.length - 1) return null;
  return { subject: focus.slice(0, at), attribute: focus.slice(at + 1) };
}

const localDate = new Intl.DateTimeFormat("en-CA", { timeZone: TIME_ZONE, year: "numeric", month: "2-digit", day: "2-digit" });

/** The window's dates (YYYY-MM-DD, in the operators' time zone), oldest first, ending today. */
export function stripDays(windowDays: number, now: number): string[] {
  const days: string[] = [];
  for (let back = windowDays - 1; back >= 0; back--) days.push(localDate.format(now - back * 86_400_000));
  return [...new Set(days)];
}

export type PulseFilter = "all" | "needs" | "truths" | "unknown" | "changes" | "tools";

export const PULSE_FILTERS: { id: PulseFilter; label: string; kinds?: string[] }[] = [
  { id: "all", label: "All" },
  { id: "needs", label: "Needs a person" },
  { id: "truths", label: "Conflicting truths", kinds: ["contradiction"] },
  { id: "unknown", label: "Waiting or not known", kinds: ["held", "waiting"] },
  { id: "changes", label: "Changes", kinds: ["run"] },
  { id: "tools", label: "Tools", kinds: ["organ"] },
];

export interface PulseItem {
  id: string;
  kind: string;
  severity: string;
  title: string;
  says: string;
  at: string;
  tools: string[];
  not_known: string[];
  route: string;
}

export const needsAPerson = (item: PulseItem) => item.severity === "major" || item.severity === "attention";

export function pulseMatches(filter: PulseFilter, item: PulseItem): boolean {
  if (filter === "all") return true;
  if (filter === "needs") return needsAPerson(item);
  return PULSE_FILTERS.find((f) => f.id === filter)?.kinds?.includes(item.kind) ?? false;
}

export function pulseCounts(items: PulseItem[], needs: number): Record<PulseFilter, number> {
  const counts = {} as Record<PulseFilter, number>;
  for (const f of PULSE_FILTERS) counts[f.id] = f.id === "needs" ? needs : items.filter((i) => pulseMatches(f.id, i)).length;
  return counts;
}

/** A Pulse route is followed only as a console route: "#/" and a screen, never another address. */
export function consoleRoute(route: string | null | undefined): string | null {
  return route && /^#\/[a-z]/.test(route) ? route : null;
}

export interface Reading {
  state: "raise" | "clear" | "info";
  event_type: string;
  probable_cause: string;
  severity: string;
  impact: string;
  scope: string;
  confidence?: number | null;
  explanation?: string;
  by?: string;
}

export const TEACH_START: Reading = {
  state: "raise", event_type: "equipment", probable_cause: "", severity: "minor", impact: "degraded", scope: "device",
};

/** The teach dialog starts from the reading in force, else the model's, else the plain start. */
export function teachStart(applied: Reading | null, model: Reading | null): Reading {
  const from = applied ?? model;
  if (!from) return { ...TEACH_START };
  const { state, event_type, probable_cause, severity, impact, scope } = from;
  return { state, event_type, probable_cause, severity, impact, scope };
}

export const MAP_WIDTH = 1000;
export const MAP_HEIGHT = 520;
export const MAP_MARGIN = 48;

export interface Placed {
  id: string;
  x: number;
  y: number;
}

/** Things with coordinates placed linearly in the frame, north up; no map for fewer than two.
 *  An axis on which every placed thing agrees has no range: they sit at the frame's centre on it. */
export function mapLayout(geo: Record<string, { lat: number; lon: number }>): Placed[] | null {
  const ids = Object.keys(geo);
  if (ids.length < 2) return null;
  const lons = ids.map((id) => geo[id].lon);
  const lats = ids.map((id) => geo[id].lat);
  const place = (value: number, low: number, high: number, size: number, flip: boolean) => {
    if (high === low) return size / 2;
    const share = (value - low) / (high - low);
    return MAP_MARGIN + (flip ? 1 - share : share) * (size - 2 * MAP_MARGIN);
  };
  const [minLon, maxLon, minLat, maxLat] = [Math.min(...lons), Math.max(...lons), Math.min(...lats), Math.max(...lats)];
  return ids.map((id) => ({
    id,
    x: place(geo[id].lon, minLon, maxLon, MAP_WIDTH, false),
    y: place(geo[id].lat, minLat, maxLat, MAP_HEIGHT, true),
  }));
}
