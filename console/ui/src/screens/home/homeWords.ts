// Home's words and the arrangement's edits, kept apart from the screen so they are tested alone.
import { TIME_ZONE } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";

export type SectionKind = "decisions" | "first_sight" | "measures" | "view" | "cases" | "pulse" | "tools";
export type Section = { kind: SectionKind; view?: string; title?: string; rows?: number };
export type SavedView = { id: string; kind: string; name: string };

export const SECTION_KINDS: SectionKind[] = ["decisions", "first_sight", "measures", "view", "cases", "pulse", "tools"];

const TITLES: Record<SectionKind, string> = {
  decisions: "Waiting for you",
  first_sight: "What your tools know together",
  measures: "Measures",
  view: "A saved view",
  cases: "Open cases",
  pulse: "What has been happening",
  tools: "Your tools",
};

const hourFormat = new Intl.DateTimeFormat("en-GB", { timeZone: TIME_ZONE, hour: "numeric", hourCycle: "h23" });

/** "Good morning" before 12:00 in Johannesburg, "Good afternoon" before 18:00, else "Good evening". */
export function greeting(now: Date, name?: string | null): string {
  const hour = Number(hourFormat.format(now));
  const words = hour < 12 ? "Good morning" : hour < 18 ? "Good afternoon" : "Good evening";
  return name ? `${words}, ${name}` : words;
}

export function sectionTitle(section: Section, views: SavedView[]): string {
  if (section.title) return section.title;
  if (section.kind === "view") return views.find((v) => v.id === section.view)?.name ?? TITLES.view;
  return TITLES[section.kind];
}

/** How the editor names a section: a view by its name, or by its id when the view is gone. */
export function editorLabel(section: Section, views: SavedView[]): string {
  if (section.kind !== "view") return section.title ?? TITLES[section.kind];
  return views.find((v) => v.id === section.view)?.name ?? section.view ?? TITLES.view;
}

export type Offer = { label: string; section: Section };

/** "Add a section": the kinds not yet present, then "View: {name}" for each saved view not yet present. */
export function sectionOffers(sections: Section[], views: SavedView[]): Offer[] {
  const kinds = new Set(sections.map((s) => s.kind));
  const shownViews = new Set(sections.filter((s) => s.kind === "view").map((s) => s.view));
  return [
    ...SECTION_KINDS.filter((k) => k !== "view" && !kinds.has(k)).map((kind) => ({ label: TITLES[kind], section: { kind } })),
    ...views.filter((v) => !shownViews.has(v.id)).map((v) => ({ label: `View: ${v.name}`, section: { kind: "view" as const, view: v.id } })),
  ];
}

export function moved<T>(list: T[], index: number, by: -1 | 1): T[] {
  const to = index + by;
  if (index < 0 || index >= list.length || to < 0 || to >= list.length) return list;
  const next = [...list];
  [next[index], next[to]] = [next[to], next[index]];
  return next;
}

export const PULSE_TONES: Record<string, Tone> = { action: "critical", attention: "minor", working: "neutral", ok: "ok" };

/** The section header's count: in brackets when positive. */
export const countWords = (count: number | undefined) => (count && count > 0 ? ` (${count})` : "");
