// The world the 3D map draws, built once per network snapshot: sites placed on rings
// around the core, the hops between them with their lanes, and the customers' homes.
// Pure: the map builds it, the scene only reads it.

export type State = "up" | "degraded" | "down";

export interface SnapshotNode {
  id: string;
  kind: string;
  name: string;
  site: string | null;
  parent: string | null;
  state: string;
  case: string | null;
  device: { class: string | null; vendor: string | null; model: string | null; label: string | null } | null;
  customers: string[];
  depth?: number | null;
  power?: { source: string | null; battery_minutes: number | null } | null;
}

export interface SnapshotLink {
  id: string;
  from: string;
  to: string;
  name: string;
  supplier: string | null;
  state: string;
  case: string | null;
}

export interface Snapshot {
  nodes: SnapshotNode[];
  sites: { id: string | null; name: string; kind: string }[];
  links: SnapshotLink[];
  cases?: { id: string; title: string; acted: boolean }[];
}

export interface WorldSite {
  name: string;
  kind: string;
  x: number;
  z: number;
  outward: number;
  state: State;
  devices: SnapshotNode[];
  customers: SnapshotNode[];
  cases: Set<string>;
}

export interface Hop {
  id: string;
  name: string;
  from: string;
  to: string;
  medium: "circuit" | "radio" | "cable";
  supplier: string | null;
  state: State;
  case: string | null;
  lane: number;
}

export interface Home {
  node: SnapshotNode;
  site: string;
  x: number;
  z: number;
  facing: number;
}

export interface World {
  sites: Map<string, WorldSite>;
  hops: Hop[];
  homes: Home[];
  upstream: Map<string, string>;
  below: Map<string, string[]>;
}

const RANK: Record<State, number> = { up: 0, degraded: 1, down: 2 };
export const asState = (s: string | null | undefined): State => (s === "down" || s === "degraded" ? s : "up");
export const worst = (a: string, b: string): State => (RANK[asState(a)] >= RANK[asState(b)] ? asState(a) : asState(b));

const MAX_STEPS = 12;
const RING = 25;
const byName = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** The site a node belongs to: its own, else the nearest ancestor's within 12 steps; "Core" for a core node without one. */
export function siteOf(node: SnapshotNode, nodes: Map<string, SnapshotNode>): string | null {
  let current: SnapshotNode | undefined = node;
  for (let step = 0; current && step <= MAX_STEPS; step++) {
    if (current.site) return current.site;
    current = current.parent ? nodes.get(current.parent) : undefined;
  }
  return node.kind === "core" ? "Core" : null;
}

/** Whether `from` hangs, through the upstream chain (at most 12 steps), from `target`. */
function hangsFrom(from: string, target: string, upstream: Map<string, string>): boolean {
  let current: string | undefined = from;
  for (let step = 0; current !== undefined && step <= MAX_STEPS; step++) {
    if (current === target) return true;
    current = upstream.get(current);
  }
  return false;
}

export function buildWorld(snapshot: Snapshot, stretch = 1.45): World {
  const nodes = new Map(snapshot.nodes.map((n) => [n.id, n]));
  const siteKinds = new Map(snapshot.sites.map((s) => [s.name, s.kind]));
  const nodeSite = new Map<string, string | null>();
  for (const n of snapshot.nodes) nodeSite.set(n.id, siteOf(n, nodes));

  const sites = new Map<string, WorldSite>();
  for (const n of snapshot.nodes) {
    const name = nodeSite.get(n.id);
    if (!name) continue;
    let site = sites.get(name);
    if (!site) {
      site = {
        name, kind: siteKinds.get(name) ?? (n.kind === "core" ? "data_centre" : "pop"),
        x: NaN, z: NaN, outward: 0, state: "up", devices: [], customers: [], cases: new Set(),
      };
      sites.set(name, site);
    }
    if (n.kind === "customer") site.customers.push(n);
    else {
      site.devices.push(n);
      site.state = worst(site.state, n.state);
    }
    if (n.case) site.cases.add(n.case);
  }

  // Which site hangs from which. A parent's site that leads back to the node's own
  // site (however far up) is refused, so no ring of sites can form.
  const upstream = new Map<string, string>();
  for (const n of snapshot.nodes) {
    if (n.kind === "customer" || !n.parent || !nodes.has(n.parent)) continue;
    const mine = nodeSite.get(n.id);
    const theirs = nodeSite.get(n.parent);
    if (!mine || !theirs || mine === theirs || upstream.has(mine) || !sites.has(mine) || !sites.has(theirs)) continue;
    if (hangsFrom(theirs, mine, upstream)) continue;
    upstream.set(mine, theirs);
  }
  const below = new Map<string, string[]>();
  for (const [child, parent] of upstream) below.set(parent, [...(below.get(parent) ?? []), child]);
  for (const list of below.values()) list.sort(byName);

  const core = [...sites.values()].find((s) => s.devices.some((d) => d.kind === "core"))?.name ?? null;
  const leaves = (site: string, depth: number): number => {
    const children = below.get(site) ?? [];
    if (!children.length || depth >= MAX_STEPS) return 1;
    return children.reduce((sum, c) => sum + leaves(c, depth + 1), 0);
  };
  const place = (name: string, a0: number, a1: number, depth: number, level: number) => {
    const site = sites.get(name);
    if (!site) return;
    const angle = (a0 + a1) / 2;
    const radius = depth * RING * (depth > 1 ? 0.92 : 1);
    site.x = Math.cos(angle) * radius;
    site.z = Math.sin(angle) * radius;
    site.outward = depth === 0 ? -Math.PI / 2 : angle;
    if (level >= MAX_STEPS) return;
    const children = below.get(name) ?? [];
    const total = children.reduce((sum, c) => sum + leaves(c, level + 1), 0);
    let from = a0;
    for (const child of children) {
      const span = ((a1 - a0) * leaves(child, level + 1)) / Math.max(1, total);
      place(child, from, from + span, depth + 1, level + 1);
      from += span;
    }
  };

  let roots = [...sites.keys()].filter((s) => !upstream.has(s)).sort((a, b) => (a === core ? -1 : b === core ? 1 : byName(a, b)));
  // Sites deeper than the placement reaches become roots of their own, until every one is placed.
  for (let round = 0; round <= sites.size; round++) {
    for (const site of sites.values()) site.x = site.z = NaN;
    if (core && roots[0] === core) {
      sites.get(core)!.kind = "data_centre";
      place(core, -Math.PI / 2, (3 * Math.PI) / 2, 0, 0);
      const others = roots.slice(1);
      others.forEach((root, i) => {
        const angle = -Math.PI / 2 + ((i + 0.5) / others.length) * 2 * Math.PI;
        place(root, angle, angle, 3, 0);
      });
    } else {
      const total = roots.reduce((sum, r) => sum + leaves(r, 0), 0);
      let from = -Math.PI / 2;
      for (const root of roots) {
        const span = (2 * Math.PI * leaves(root, 0)) / Math.max(1, total);
        place(root, from, from + span, 1, 0);
        from += span;
      }
    }
    const unplaced = [...sites.values()].filter((s) => !Number.isFinite(s.x) || !Number.isFinite(s.z)).map((s) => s.name);
    if (!unplaced.length) break;
    roots = [...roots, ...unplaced.sort(byName)];
  }
  for (const site of sites.values()) {
    site.x *= stretch;
    if (site.x !== 0 || site.z !== 0) site.outward = Math.atan2(site.z, site.x);
  }

  const links = new Map<string, SnapshotLink>();
  for (const link of snapshot.links) {
    links.set(`${link.from}|${link.to}`, link);
    if (!links.has(`${link.to}|${link.from}`)) links.set(`${link.to}|${link.from}`, link);
  }
  const hops: Hop[] = [];
  const lanes = new Map<string, number>();
  for (const n of snapshot.nodes) {
    if (n.kind === "customer" || !n.parent) continue;
    const parent = nodes.get(n.parent);
    const to = nodeSite.get(n.id);
    const from = parent ? nodeSite.get(parent.id) : null;
    if (!parent || !from || !to || from === to || !sites.has(from) || !sites.has(to)) continue;
    const pair = [from, to].sort(byName).join("|");
    const lane = lanes.get(pair) ?? 0;
    lanes.set(pair, lane + 1);
    const link = links.get(`${parent.id}|${n.id}`);
    if (link) {
      hops.push({
        id: `${link.id}:${n.id}`, name: link.name, from, to, medium: "circuit", supplier: link.supplier,
        state: worst(link.state, n.state === "down" ? "down" : "up"), case: link.case ?? n.case, lane,
      });
    } else {
      const radio = n.device?.class === "ptp_radio" || parent.device?.class === "ptp_radio";
      hops.push({
        id: `${parent.id}->${n.id}`, name: radio ? "Radio link" : "Cable", from, to, medium: radio ? "radio" : "cable",
        supplier: null, state: asState(n.state), case: n.case, lane,
      });
    }
  }

  const homes: Home[] = [];
  for (const site of sites.values()) {
    const count = site.customers.length;
    const atOrigin = site.x === 0 && site.z === 0;
    const arc = atOrigin ? 2 * Math.PI : Math.min(1.1 * Math.PI, 0.42 * count);
    site.customers.forEach((node, i) => {
      const fraction = count === 1 ? 0 : i / (count - 1) - 0.5;
      const angle = site.outward + fraction * arc;
      const distance = 8.5 + (i % 2 === 1 ? 2.2 : 0);
      const x = site.x + Math.cos(angle) * distance;
      const z = site.z + Math.sin(angle) * distance;
      homes.push({ node, site: site.name, x, z, facing: Math.atan2(site.x - x, site.z - z) });
    });
  }
  return { sites, hops, homes, upstream, below };
}

/** The part around a site: the site, the site it hangs from and every site directly below it. */
export function part(world: World, site: string): Set<string> {
  const out = new Set([site]);
  const up = world.upstream.get(site);
  if (up) out.add(up);
  for (const child of world.below.get(site) ?? []) out.add(child);
  return out;
}
