// The scene's arithmetic, free of the 3D engine: zoom and detail per site, the rack,
// where homes stand, how a point set is framed, and when a press is a click.
import type { Home, SnapshotNode, World, WorldSite } from "./world";

export const ZOOM = { overview: 0.38, part: 0.62, site: 1 } as const;
export type Detail = "overview" | "part" | "site";

export const detailOf = (k: number): Detail => (k >= 1 ? "site" : k >= 0.8 * ZOOM.part ? "part" : "overview");
export const spreadOf = (k: number) => 0.6 + Math.min(1, Math.max(0, (k - ZOOM.overview) / (ZOOM.site - ZOOM.overview)));

export interface View {
  focusCase: string | null;
  focusSites: string[];
  part: string | null;
  site: string | null;
  partSites: Set<string>;
}

/** The zoom each site eases towards. */
export function zoomTarget(site: WorldSite, view: View): number {
  if (view.site) return site.name === view.site ? ZOOM.site : view.part && view.partSites.has(site.name) ? 0.8 * ZOOM.part : ZOOM.overview;
  if (view.part) return view.partSites.has(site.name) ? ZOOM.part : ZOOM.overview;
  if (view.focusCase) return site.cases.has(view.focusCase) ? ZOOM.part : ZOOM.overview;
  return ZOOM.overview;
}

export function inFocus(site: WorldSite, view: View): boolean {
  if (view.site) return site.name === view.site;
  if (view.part) return view.partSites.has(site.name);
  if (view.focusCase) return site.cases.has(view.focusCase);
  return view.focusSites.length === 0 || view.focusSites.includes(site.name);
}

/** One frame of easing towards the target; snaps when within 0.002. */
export function ease(scale: number, target: number, dt: number): number {
  const next = scale + (target - scale) * (1 - Math.exp(-4 * Math.min(dt, 0.3)));
  return Math.abs(target - next) < 0.002 ? target : next;
}

const RACKED = new Set(["core_router", "router", "switch", "olt", "device", "ups"]);
const SLOT: Record<string, number> = { core_router: 0.09, ups: 0.34, router_desktop: 0.05 };
export const RACK_SCALE = 4.2;

export function rackModel(device: SnapshotNode): string {
  const cls = device.device?.class ?? "device";
  if (cls === "core_router") return "core_router";
  if (cls === "switch" || cls === "olt") return "switch";
  if (cls === "ups") return "ups";
  if (cls === "router" && /^(rb|hex|l0)/i.test(device.device?.model ?? "")) return "router_desktop";
  return "router_rack";
}

export interface Slot {
  node: SnapshotNode;
  model: string;
  y: number;
  side: 1 | -1;
}

/** What stands in the rack, bottom up (UPS units on top), and how far the rack is filled. */
export function rackLayout(devices: SnapshotNode[]): { slots: Slot[]; fill: number } {
  const racked = devices.filter((d) => RACKED.has(d.device?.class ?? "device"));
  const ordered = [...racked.filter((d) => d.device?.class !== "ups"), ...racked.filter((d) => d.device?.class === "ups")];
  const slots: Slot[] = [];
  let y = 0.25 * RACK_SCALE;
  let top = y;
  ordered.forEach((node, i) => {
    const model = rackModel(node);
    if (i > 0) y += ((SLOT[slots[i - 1].model] ?? 0.0445) + 0.05) * RACK_SCALE;
    slots.push({ node, model, y, side: i % 2 === 0 ? 1 : -1 });
    top = y + (SLOT[model] ?? 0.0445) * RACK_SCALE;
  });
  const fill = Math.min(1, Math.max(0.3, (top + 0.25 * RACK_SCALE) / (2 * RACK_SCALE)));
  return { slots, fill: ordered.length ? fill : 0.5 };
}

/** The rack's foot beside its site, and the way it faces. */
export function rackPlace(site: WorldSite): { x: number; z: number; facing: number; side: number } {
  const side = site.outward + Math.PI / 2;
  return {
    x: site.x + 6 * Math.cos(side) - 3 * Math.cos(site.outward),
    z: site.z + 6 * Math.sin(side) - 3 * Math.sin(site.outward),
    facing: Math.atan2(-Math.cos(side), -Math.sin(side)) + Math.PI / 2,
    side,
  };
}

/** A home's place at its site's current zoom: pulled in or out by the spread. */
export function homeAt(home: Home, site: WorldSite, k: number): { x: number; z: number } {
  const s = spreadOf(k);
  return { x: site.x + (home.x - site.x) * s, z: site.z + (home.z - site.z) * s };
}

export const isClick = (dx: number, dy: number) => Math.hypot(dx, dy) <= 5;

export type Vec = [number, number, number];
const dot = (a: Vec, b: Vec) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const cross = (a: Vec, b: Vec): Vec => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
const unit = (a: Vec): Vec => {
  const l = Math.hypot(...a) || 1;
  return [a[0] / l, a[1] / l, a[2] / l];
};

/** The direction to view a spread of points from: across its long axis, or from the south when it is round. */
export function mainAxisView(points: Vec[], elevation = 0.72): Vec {
  const flat = Math.sqrt(1 - elevation * elevation);
  if (points.length < 2) return [0, elevation, flat];
  const mx = points.reduce((s, p) => s + p[0], 0) / points.length;
  const mz = points.reduce((s, p) => s + p[2], 0) / points.length;
  let a = 0, b = 0, c = 0;
  for (const p of points) {
    a += (p[0] - mx) ** 2;
    b += (p[2] - mz) ** 2;
    c += (p[0] - mx) * (p[2] - mz);
  }
  [a, b, c] = [a / points.length, b / points.length, c / points.length];
  const half = (a + b) / 2;
  const r = Math.sqrt(((a - b) / 2) ** 2 + c * c);
  if (half - r <= 0 ? r === 0 : (half + r) / (half - r) < 1.6) return [0, elevation, flat];
  const angle = 0.5 * Math.atan2(2 * c, a - b);
  let dx = -Math.sin(angle);
  let dz = Math.cos(angle);
  if (dz < 0) [dx, dz] = [-dx, -dz];
  return [dx * flat, elevation, dz * flat];
}

/** Where the camera goes to show every point, looking from `direction`; null when nothing can be framed. */
export function fitPoints(points: Vec[], direction: Vec, fovDegrees: number, width: number, height: number): { target: Vec; camera: Vec } | null {
  if (!points.length || !(width > 0) || !(height > 0)) return null;
  const aspect = width / height;
  const f = Math.tan((fovDegrees * Math.PI) / 360);
  const lo = [0, 1, 2].map((i) => Math.min(...points.map((p) => p[i])));
  const hi = [0, 1, 2].map((i) => Math.max(...points.map((p) => p[i])));
  let centre: Vec = [(lo[0] + hi[0]) / 2, Math.min(3, (lo[1] + hi[1]) / 2), (lo[2] + hi[2]) / 2];
  const dir = unit(direction);
  const forward: Vec = [-dir[0], -dir[1], -dir[2]];
  const right = unit(cross(forward, [0, 1, 0]));
  const up = cross(right, forward);
  const rel = (p: Vec): Vec => [p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]];
  let distance = 10;
  for (const p of points) {
    const q = rel(p);
    const need = Math.max(Math.abs(dot(q, right)) / (f * aspect * 0.92), Math.abs(dot(q, up)) / (f * 0.67));
    distance = Math.max(distance, need - dot(q, forward));
  }
  for (let pass = 0; pass < 2; pass++) {
    const camera: Vec = [centre[0] + dir[0] * distance, centre[1] + dir[1] * distance, centre[2] + dir[2] * distance];
    const vs = points.map((p) => {
      const q: Vec = [p[0] - camera[0], p[1] - camera[1], p[2] - camera[2]];
      const depth = Math.max(1e-6, dot(q, forward));
      return dot(q, up) / (depth * f);
    });
    const middle = (Math.min(...vs) + Math.max(...vs)) / 2;
    const shift = (middle - (-0.7 + 0.64) / 2) * f * distance;
    centre = [centre[0] + up[0] * shift, centre[1] + up[1] * shift, centre[2] + up[2] * shift];
  }
  return { target: centre, camera: [centre[0] + dir[0] * distance, centre[1] + dir[1] * distance, centre[2] + dir[2] * distance] };
}

export const BUILDING_HEIGHT = (kind: string) => (kind === "tower" ? 11.666 : 3.6);

/** The points that show a site at a zoom: its homes, two corners and its top. */
export function sitePoints(world: World, site: WorldSite, k: number): Vec[] {
  const c = 4.5 * Math.max(k, 0.5);
  const points: Vec[] = [
    [site.x - c, 0, site.z - c],
    [site.x + c, 0, site.z + c],
    [site.x, BUILDING_HEIGHT(site.kind) * k + 2, site.z],
  ];
  for (const home of world.homes) {
    if (home.site !== site.name) continue;
    const at = homeAt(home, site, k);
    points.push([at.x, 0, at.z]);
  }
  return points;
}

export const extentOf = (world: World) => Math.max(30, ...[...world.sites.values()].map((s) => Math.hypot(s.x, s.z) + 6));
