// First start's words and the apply request made from the person's ticks.
import type { Section } from "../home/homeWords";

export type DraftTool = { id: string; name: string; why: string; ticked: boolean; find_out: boolean };
export type DraftView = { id: string; name: string; kind: string; filter: { attr: string; op: string; value: string }[]; layout: string; group?: string };
export type Draft = {
  drafted_by: string; why_code?: string | null; understanding?: string | null;
  tools: DraftTool[]; views: DraftView[]; home: Section[]; skills: string[]; asks: string[]; dropped: { what: string; why: string }[];
};

/** Which boxes are ticked: keys of the form "tool:{id}", "view:{id}", "home:{index}", "skill:{name}". */
export type Ticks = Record<string, boolean>;

export function draftedTicks(draft: Draft): Ticks {
  const ticks: Ticks = {};
  for (const t of draft.tools) ticks[`tool:${t.id}`] = t.ticked;
  for (const v of draft.views) ticks[`view:${v.id}`] = true;
  draft.home.forEach((_, i) => (ticks[`home:${i}`] = true));
  for (const s of draft.skills) ticks[`skill:${s}`] = true;
  return ticks;
}

/** What "Set up my workstation" sends: only what is ticked. */
export function applyBody(draft: Draft, ticks: Ticks) {
  return {
    tools: draft.tools.filter((t) => ticks[`tool:${t.id}`]).map(({ id, name, find_out }) => ({ id, name, find_out })),
    views: draft.views.filter((v) => ticks[`view:${v.id}`]),
    home: draft.home.filter((_, i) => ticks[`home:${i}`]),
    skills: draft.skills.filter((s) => ticks[`skill:${s}`]),
  };
}

/** "Customers who owe, where past_due > 0, as a board". */
export function viewWords(view: DraftView): string {
  const where = view.filter.length ? `, where ${view.filter.map((f) => `${f.attr} ${f.op} ${f.value}`.trim()).join(" and ")}` : "";
  return `${view.name}${where}${view.layout === "board" ? ", as a board" : ""}`;
}

export function homeSectionWords(section: Section, views: DraftView[]): string {
  if (section.kind === "view") return views.find((v) => v.id === section.view)?.name ?? section.view ?? "a view";
  return section.kind.replace("_", " ");
}

export const asksWords = (asks: string[]) => asks.map((a) => `“${a}”`).join(" · ");

