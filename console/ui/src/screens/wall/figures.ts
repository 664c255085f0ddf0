// The wall's arithmetic and wording: the five cards, the view line, the panels' layout,
// each site's health and the lines of an advisory. Pure, so the tables test it whole.
import { dayAndMonth, clockTime, money, pluralCount, shortDuration } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";
import type { Advisory, BatteryEntry, NetworkSnapshot, Overview, PersonalView } from "./types";

export const PANELS = ["incidents", "needs_person", "at_risk", "site_health", "activity"] as const;
export type PanelKey = (typeof PANELS)[number];
const LEFT: ReadonlySet<string> = new Set(["incidents", "site_health"]);

export interface Card {
  label: string;
  value: string;
  sub: string;
  dot: Tone | null;
  opens?: "desk" | "sent";
}

const count = (n: number | undefined) => (n == null ? "–" : String(n));

/** The five stat cards; before the first overview every value is "–" and every sub-line blank but one. */
export function cards(o: Overview | undefined): Card[] {
  const spend = o ? o.models_24h.reduce((sum, m) => sum + m.cost_usd, 0) : undefined;
  const calls = o ? o.models_24h.reduce((sum, m) => sum + m.calls, 0) : 0;
  return [
    {
      label: "Open incidents", value: count(o?.open), opens: "desk",
      sub: o ? `${o.on_tickets} on tickets · ${o.tracked_internally} tracked internally` : "",
      dot: o ? (o.open > 0 ? "major" : "ok") : null,
    },
    {
      label: "Customers affected", value: count(o?.customers_affected),
      sub: o ? `${o.sla_customers_affected} with an SLA` : "",
      dot: o ? (o.sla_customers_affected > 0 ? "critical" : o.customers_affected > 0 ? "major" : "ok") : null,
    },
    {
      label: "Suppliers engaged", value: count(o?.suppliers_engaged),
      sub: "Logged, chased and followed by the Dedurar", dot: o && o.suppliers_engaged > 0 ? "info" : null,
    },
    {
      label: "Resolved, last 24 h", value: count(o?.resolved_24h),
      sub: o ? `${o.restored_watching} restored, watching for stability` : "", dot: o ? "ok" : null,
    },
    {
      label: "AI spend, last 24 h", value: money(spend), opens: "sent",
      sub: o ? `${pluralCount(calls, "model call")}, every one masked` : "", dot: null,
    },
  ];
}

/** The words after the "Your view" badge: notes, else the focus, else "your order". */
export function viewLine(view: PersonalView): string {
  const focus = [...view.focus.sites, ...view.focus.suppliers];
  const said = view.notes.trim() ? view.notes : focus.length ? `${focus.join(", ")} first` : "your order";
  return view.focus.sla_first ? `${said} · SLA trouble first` : said;
}

/** Which panel goes where: the view's order (or the default), each key once, split into two columns. */
export function layout(view: PersonalView | undefined): { left: PanelKey[]; right: PanelKey[] } {
  const order = view && Array.isArray(view.order) && view.order.length ? view.order : [...PANELS];
  const seen = new Set<string>();
  const left: PanelKey[] = [];
  const right: PanelKey[] = [];
  for (const key of order) {
    if (seen.has(key) || !(PANELS as readonly string[]).includes(key)) continue;
    seen.add(key);
    (LEFT.has(key) ? left : right).push(key as PanelKey);
  }
  return { left, right };
}

export interface SiteHealth {
  name: string;
  total: number;
  down: number;
  degraded: number;
  up: number;
  tone: Tone;
  fill: number; // per cent of the bar, 2 to 100
  words: string;
}

/** Nodes grouped by site ("Unplaced" without one), most trouble first, then by name. */
export function siteHealth(snapshot: NetworkSnapshot): SiteHealth[] {
  const bySite = new Map<string, { total: number; down: number; degraded: number }>();
  for (const node of snapshot.nodes) {
    const name = node.site ?? "Unplaced";
    const site = bySite.get(name) ?? { total: 0, down: 0, degraded: 0 };
    site.total += 1;
    if (node.state === "down") site.down += 1;
    else if (node.state === "degraded") site.degraded += 1;
    bySite.set(name, site);
  }
  return [...bySite.entries()]
    .map(([name, s]) => {
      const up = s.total - s.down - s.degraded;
      const tone: Tone = s.down > 0 ? "critical" : s.degraded > 0 ? "minor" : "ok";
      const parts = [s.down ? `${s.down} down` : "", s.degraded ? `${s.degraded} degraded` : ""].filter(Boolean);
      return {
        name, ...s, up, tone,
        fill: Math.min(100, Math.max(2, (up / Math.max(1, s.total)) * 100)),
        words: parts.length ? parts.join(" · ") : "All answering",
      };
    })
    .sort((a, b) => b.down + b.degraded - (a.down + a.degraded) || (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

const when = (iso: string | null | undefined) => (iso && Number.isFinite(Date.parse(iso)) ? `${dayAndMonth(iso)} ${clockTime(iso)}` : "unknown");
const minutes = (m: number | null | undefined) => shortDuration(m == null ? null : m * 60);

/** The second line of an advisory: the shared fate's links, else what it may cause. */
export function advisoryCause(a: Advisory): string {
  if (a.type === "shared_fate") return `${a.supplier ?? ""}'s fault on ${a.failed ?? ""}: ${(a.links ?? []).join(", ")} ride the same network`;
  return `May cause ${(a.can_cause ?? []).join(", ")}`;
}

/** A battery entry that expects an outage, in words. */
export function batteryLine(b: BatteryEntry): string {
  return `${b.site}: ${minutes(b.battery_min)} of battery for ${minutes(b.power_off_min)} without power, dark from ${when(b.dark_at)} for about ${minutes(b.dark_for_min)}`;
}

const SEVERITY_TONES: Record<string, Tone> = { Extreme: "critical", Severe: "major", Moderate: "minor" };
export const severityTone = (severity: string): Tone => SEVERITY_TONES[severity] ?? "neutral";

/** The facts line's parts after the severity badge and certainty. */
export function advisoryFacts(a: Advisory): { startsIn: string | null; rest: string[] } {
  const startsIn = a.starts_in_min != null && a.starts_in_min > 0 ? `starts in ${minutes(a.starts_in_min)} ·` : null;
  const rest: string[] = [];
  if (a.at_risk) {
    const sla = a.at_risk.sla_count ? ` (${a.at_risk.sla_count} SLA)` : "";
    rest.push(`· ${pluralCount(a.at_risk.customers, "customer")} at risk${sla}`);
    if (a.at_risk.redundancy_at_risk.length) rest.push(`· standby at risk: ${a.at_risk.redundancy_at_risk.join(", ")}`);
  }
  const from = a.source === "people" && a.sender ? a.sender.replace(/^human:/, "") : a.source;
  rest.push(`· from ${from}`);
  if (a.expires) rest.push(`· until ${when(a.expires)}`);
  return { startsIn, rest };
}

/** The report's body as the platform takes it. */
export const CATEGORIES: [string, string][] = [
  ["Construction or roadworks", "Infra"],
  ["Vandalism or cable theft", "Security"],
  ["Protest or unrest", "Security"],
  ["Flood or storm", "Met"],
  ["Fire", "Fire"],
  ["Power outage or load-shedding", "Infra"],
  ["Earthquake or landslide", "Geo"],
  ["Something else", "Other"],
];

export function reportBody(form: { by: string; category: number; what: string; severity: string; siteId: string; hours: string }) {
  const [label, category] = CATEGORIES[form.category] ?? CATEGORIES[0];
  const hours = Number(form.hours);
  return {
    by: form.by.trim(),
    what: `${label}: ${form.what}`.trim(),
    category,
    severity: form.severity,
    certainty: "Observed",
    site_id: form.siteId,
    hours: form.hours.trim() === "" || !Number.isFinite(hours) ? 6 : hours,
  };
}

export const canReport = (form: { by: string; what: string; siteId: string }) =>
  form.by.trim() !== "" && form.what.trim().length >= 3 && form.siteId !== "";
