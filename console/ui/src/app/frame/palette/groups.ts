// The command palette's entries for a text: recents, cases, knowledge, screens, apps.
import { formatRoute, type Route } from "../routing/route";
import type { SpaceEntry } from "../routing/spaces";

export type PaletteEntry = { key: string; label: string; hint?: string; route: Route };
export type PaletteGroup = { title: string; entries: PaletteEntry[] };

export type OpenCase = {
  id: string;
  title: string;
  about?: { name: string } | null;
  opened_by_label?: string;
};
export type FoundThing = { id: string; kind: string; name: string; matched?: string | null };
export type NavEntry = { label: string; fragment: string; route: Route };

export type PaletteInput = {
  text: string;
  recent: string[];
  navItems: NavEntry[];
  cases: OpenCase[];
  knowledge: FoundThing[];
  spaces: SpaceEntry[];
  /** The packs that appear in the catalogue; null while it is not loaded. */
  packs: ReadonlySet<string> | null;
};

const CASES_SHOWN = 6;
const ASK = "Ask (the conversation as a page)";

const contains = (haystack: string, needle: string) => haystack.toLocaleLowerCase().includes(needle.toLocaleLowerCase());

function caseEntry(c: OpenCase): PaletteEntry {
  const hint = [c.about?.name, c.opened_by_label].filter(Boolean).join(" · ");
  return { key: `case:${c.id}`, label: c.title, hint: hint || undefined, route: { name: "case", id: c.id } };
}

export function paletteGroups(input: PaletteInput): PaletteGroup[] {
  const text = input.text.trim();
  const groups: PaletteGroup[] = [];
  const byFragment = new Map(input.navItems.map((i) => [i.fragment, i]));

  if (!text) {
    const recent = input.recent.flatMap((f) => (byFragment.has(f) ? [byFragment.get(f)!] : []));
    groups.push({
      title: "Recently visited",
      entries: recent.map((i) => ({ key: `recent:${i.fragment}`, label: i.label, route: i.route })),
    });
  } else {
    const cases = input.cases
      .filter((c) => contains(c.title, text) || (c.about?.name ? contains(c.about.name, text) : false))
      .slice(0, CASES_SHOWN);
    groups.push({ title: "Cases", entries: cases.map(caseEntry) });
  }

  if (text.length >= 2) {
    groups.push({
      title: "Knowledge",
      entries: input.knowledge.map((t) => ({
        key: `thing:${t.id}`,
        label: t.name,
        hint: t.matched ? `${t.kind} · ${t.matched}` : t.kind,
        route: { name: "knowledge", id: t.id },
      })),
    });
  }

  const goTo: PaletteEntry[] = [];
  if (!text || contains("Ask a conversation", text)) goTo.push({ key: "go:ask", label: ASK, route: { name: "ask" } });
  for (const item of input.navItems) {
    if (contains(item.label, text)) goTo.push({ key: `go:${item.fragment}`, label: item.label, route: item.route });
  }
  groups.push({ title: "Go to", entries: goTo });

  const apps = input.spaces
    .filter((s) => input.packs === null || input.packs.has(s.pack))
    .flatMap((s) => s.apps)
    .filter((a) => contains(a.label, text));
  groups.push({
    title: "Apps",
    entries: apps.map((a) => ({ key: `app:${formatRoute(a.route)}`, label: a.label, route: a.route })),
  });

  if (!text) groups.push({ title: "Open cases", entries: input.cases.map(caseEntry) });
  return groups.filter((g) => g.entries.length > 0);
}

/** Moves the selection within the entries; Home and End jump only while the field is empty. */
export function moveSelection(selected: number, key: string, count: number, fieldEmpty: boolean): number {
  if (count === 0) return 0;
  switch (key) {
    case "ArrowDown":
      return Math.min(selected + 1, count - 1);
    case "ArrowUp":
      return Math.max(selected - 1, 0);
    case "Home":
      return fieldEmpty ? 0 : selected;
    case "End":
      return fieldEmpty ? count - 1 : selected;
    default:
      return Math.min(selected, count - 1);
  }
}
