// The map's own state: where the person is (part, site, selection), how they got there,
// and the figures and words of the overlays. Pure, so the tables test it.
import { humanise, pluralCount } from "../../shared/text/format";
import type { Snapshot, SnapshotNode, World } from "./world";
import { part as partOf } from "./world";

export interface Place {
  part: string | null;
  site: string | null;
  selected: string | null;
}

export const WHOLE: Place = { part: null, site: null, selected: null };

export type Level = "network" | "part" | "site" | "device";

export function level(place: Place): Level {
  if (place.site && place.selected) return "device";
  if (place.site) return "site";
  if (place.part) return "part";
  return "network";
}

/** A click on a site (or on a home outside a site): first its part, then inside it. */
export function openSite(place: Place, site: string, world: World): Place {
  if (place.part && !place.site && partOf(world, place.part).has(site)) return { part: place.part, site, selected: null };
  if (site !== place.site) return { part: site, site: place.site ? site : null, selected: null };
  return { ...place, selected: null };
}

export const goToSite = (site: string): Place => ({ part: site, site, selected: null });

/** Step back: the selection, else the site, else the part. */
export function stepBack(place: Place): Place {
  if (place.selected) return { ...place, selected: null };
  if (place.site) return { ...place, site: null };
  return WHOLE;
}

/** What a new snapshot no longer holds is closed, as Step back would. */
export function keepKnown(place: Place, world: World, snapshot: Snapshot): Place {
  let next = place;
  if (next.selected && !snapshot.nodes.some((n) => n.id === next.selected)) next = { ...next, selected: null };
  if (next.site && !world.sites.has(next.site)) next = { ...next, site: null, selected: null };
  if (next.part && !world.sites.has(next.part)) next = { ...next, part: null };
  return next;
}

export interface Counter {
  label: string;
  value: number;
  tone: "critical" | "minor" | null;
}

export function counters(snapshot: Snapshot): Counter[] {
  const devices = snapshot.nodes.filter((n) => n.kind !== "customer");
  const down = snapshot.nodes.filter((n) => n.state === "down").length;
  const degraded = snapshot.nodes.filter((n) => n.state === "degraded").length;
  const cut = new Set(snapshot.links.filter((l) => l.state === "down").map((l) => l.id)).size;
  return [
    { label: "Sites", value: snapshot.sites.length, tone: null },
    { label: "Devices", value: devices.length, tone: null },
    { label: "Customers", value: snapshot.nodes.length - devices.length, tone: null },
    { label: cut ? `Down · ${pluralCount(cut, "cut link")}` : "Down", value: down, tone: down ? "critical" : null },
    { label: "Degraded", value: degraded, tone: degraded ? "minor" : null },
  ];
}

export const deviceName = (node: SnapshotNode) => [node.device?.vendor, node.device?.model].filter(Boolean).join(" ") || node.name;
export const shownName = (node: SnapshotNode) => (node.kind === "customer" ? node.customers[0] ?? node.name : node.name);

const KINDS: Record<string, string> = { data_centre: "Data centre", pop: "Point of presence", tower: "Tower" };
export const kindLabel = (kind: string) => KINDS[kind] ?? humanise(kind);

/** The header's title and subtitle at the current level. */
export function heading(place: Place, snapshot: Snapshot, node: SnapshotNode | undefined): { title: string; subtitle: string } {
  switch (level(place)) {
    case "device":
      return node
        ? { title: deviceName(node), subtitle: `${node.device?.label ?? humanise(node.kind)} at ${place.site}.` }
        : { title: place.site ?? "", subtitle: "" };
    case "site": {
      const kind = snapshot.sites.find((s) => s.name === place.site)?.kind;
      return { title: place.site ?? "", subtitle: `${kind ? humanise(kind) : "Site"}: its equipment as each device reports itself. Click a device to look at it.` };
    }
    case "part":
      return { title: `Around ${place.part}`, subtitle: `${place.part} with the site it hangs from and the sites behind it. Click a site to go inside.` };
    default:
      return { title: "The network as it stands", subtitle: "Every site, every customer and the links between them. Click a site to look closer." };
  }
}
