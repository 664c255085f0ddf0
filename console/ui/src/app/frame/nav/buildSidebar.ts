// Building the side bar from the groups, the experience, the account and the catalogue.
import { formatRoute, type Route } from "../routing/route";
import { NAV_GROUPS, type Ability, type NavGroup, type NavItem } from "./items";

export type Experience = "simple" | "engineer";

export type CatalogKind = { kind: string; plural: string; count: number; pack?: string | null; declared: boolean };
export type SavedView = { id: string; kind: string; name: string };
export type Views = { mine: SavedView[]; shared: SavedView[] };

export type SidebarInput = {
  experience: Experience;
  /** The account's abilities; null while the account is not loaded yet. */
  abilities: readonly Ability[] | null;
  /** The account's workspace (null: none, undefined: not loaded). */
  workspace?: string | null;
  simulator: boolean;
  catalog?: CatalogKind[] | null;
  views?: Views | null;
  pinned: string[];
};

export type SidebarItem = NavItem & { fragment: string; generated?: boolean };
export type SidebarGroup = { id: string; label: string; items: SidebarItem[] };

const LISTS_SHOWN = 10;

function withFragment(item: NavItem, generated = false): SidebarItem {
  return { ...item, fragment: formatRoute(item.route), ...(generated ? { generated, simple: true } : {}) };
}

function listsGroup(catalog: CatalogKind[] | null | undefined): SidebarGroup {
  const kinds = (catalog ?? [])
    .filter((k) => k.declared && k.count > 0)
    .sort((a, b) => b.count - a.count)
    .slice(0, LISTS_SHOWN);
  return {
    id: "lists",
    label: "Lists",
    items: kinds.map((k) => withFragment({ label: k.plural, route: { name: "list", kind: k.kind } }, true)),
  };
}

function viewsGroup(views: Views | null | undefined): SidebarGroup {
  const all = [...(views?.mine ?? []), ...(views?.shared ?? [])];
  return {
    id: "views",
    label: "Your views",
    items: all.map((v) => withFragment({ label: v.name, route: { name: "list", kind: v.kind, view: v.id } }, true)),
  };
}

function keeps(item: SidebarItem, input: SidebarInput): boolean {
  if (item.dev && !input.simulator) return false;
  if (item.needs && input.abilities && !input.abilities.includes(item.needs)) return false;
  if (input.experience === "simple" && !item.simple) return false;
  if (item.route.name === "customers" && input.workspace != null && input.workspace !== "partner") return false;
  return true;
}

export function buildSidebar(input: SidebarInput): SidebarGroup[] {
  const fixed: SidebarGroup[] = NAV_GROUPS.map((g: NavGroup) => ({ ...g, items: g.items.map((i) => withFragment(i)) }));
  const groups = [fixed[0], listsGroup(input.catalog), viewsGroup(input.views), ...fixed.slice(1)];
  const shown = groups
    .filter((g) => input.experience !== "simple" || g.items.some((i) => i.simple))
    .map((g) => ({ ...g, items: g.items.filter((i) => keeps(i, input)) }))
    .filter((g) => g.items.length > 0);
  const byFragment = new Map(shown.flatMap((g) => g.items.map((i) => [i.fragment, i] as const)));
  const favourites = input.pinned.flatMap((f) => (byFragment.has(f) ? [byFragment.get(f)!] : []));
  return favourites.length ? [{ id: "favourites", label: "Favourites", items: favourites }, ...shown] : shown;
}

/** Whether an item is the one the current route shows. */
export function isCurrent(item: SidebarItem, route: Route, fragment: string): boolean {
  if (item.route.name === "list") return item.fragment === fragment;
  const name = route.name === "case" ? "cases" : route.name === "change" ? "changes" : route.name;
  return item.route.name === name;
}

/** Moves a visited navigation fragment to the front of the recent list. */
export function pushRecent(recent: string[], fragment: string, navFragments: ReadonlySet<string>, most = 6): string[] {
  if (!navFragments.has(fragment)) return recent;
  return [fragment, ...recent.filter((f) => f !== fragment)].slice(0, most);
}
