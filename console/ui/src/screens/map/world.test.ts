// The world builder: sites on rings, the site of a node, the ring of sites, hops and lanes, homes.
import { describe, expect, it } from "vitest";
import { buildWorld, part, type Snapshot, type SnapshotNode } from "./world";

const node = (id: string, o: Partial<SnapshotNode> = {}): SnapshotNode => ({
  id, kind: "router", name: id, site: null, parent: null, state: "up", case: null, device: { class: "router", vendor: null, model: null, label: null },
  customers: [], ...o,
});
const snap = (nodes: SnapshotNode[], o: Partial<Snapshot> = {}): Snapshot => ({ nodes, sites: [], links: [], ...o });
const finite = (s: Snapshot) => [...buildWorld(s).sites.values()].every((site) => Number.isFinite(site.x) && Number.isFinite(site.z));

describe("world", () => {
  it("places three unconnected sites without a core on ring 1, sharing the circle from the north", () => {
    const world = buildWorld(snap([node("a", { site: "A" }), node("b", { site: "B" }), node("c", { site: "C" })]), 1);
    const angles = ["A", "B", "C"].map((n) => Math.atan2(world.sites.get(n)!.z, world.sites.get(n)!.x));
    const expected = [0, 1, 2].map((i) => -Math.PI / 2 + ((i + 0.5) * 2 * Math.PI) / 3);
    angles.forEach((a, i) => expect(Math.cos(a - expected[i])).toBeCloseTo(1, 6));
    for (const n of ["A", "B", "C"]) expect(Math.hypot(world.sites.get(n)!.x, world.sites.get(n)!.z)).toBeCloseTo(25, 6);
  });

  it("puts the core at the centre as a data centre, and its children on ring 1 stretched 1.45 across", () => {
    const world = buildWorld(snap([
      node("core", { kind: "core", site: "Isando" }), node("m", { site: "Midrand", parent: "core" }),
    ], { sites: [{ id: "s", name: "Isando", kind: "pop" }] }));
    const core = world.sites.get("Isando")!;
    expect([core.kind, core.x, core.z]).toEqual(["data_centre", 0, 0]);
    const midrand = world.sites.get("Midrand")!;
    expect(Math.hypot(midrand.x / 1.45, midrand.z)).toBeCloseTo(25, 6);
    expect(world.upstream.get("Midrand")).toBe("Isando");
  });

  it("finds a node's site through its grandparent, and none past 12 steps", () => {
    const chain = [node("n0", { site: "Far" })];
    for (let i = 1; i <= 13; i++) chain.push(node(`n${i}`, { parent: `n${i - 1}` }));
    const world = buildWorld(snap(chain));
    expect(world.sites.get("Far")!.devices.map((d) => d.id)).toContain("n2");
    expect(world.sites.get("Far")!.devices.map((d) => d.id)).toContain("n12");
    expect(world.sites.get("Far")!.devices.map((d) => d.id)).not.toContain("n13");
  });

  it("places three sites hanging from each other in a ring, with every x and z finite", () => {
    const ring = snap([
      node("a", { site: "A", parent: "c" }), node("b", { site: "B", parent: "a" }), node("c", { site: "C", parent: "b" }),
    ]);
    expect(finite(ring)).toBe(true);
    const world = buildWorld(ring);
    expect(world.upstream.size).toBe(2); // the link that would close the ring is refused
  });

  it("places sites deeper than twelve rings as roots of their own", () => {
    const deep = Array.from({ length: 16 }, (_, i) => node(`d${i}`, { site: `S${String(i).padStart(2, "0")}`, parent: i ? `d${i - 1}` : null, kind: i ? "router" : "core" }));
    expect(finite(snap(deep))).toBe(true);
  });

  it("gives two links between a pair of sites two lanes, and draws a cut circuit when its far device is down", () => {
    const world = buildWorld(snap([
      node("core", { kind: "core", site: "Isando" }), node("core2", { kind: "core", site: "Isando" }),
      node("e1", { site: "Pretoria", parent: "core", state: "down" }), node("e2", { site: "Pretoria", parent: "core2" }),
      node("r1", { site: "Kyalami", parent: "core", device: { class: "ptp_radio", vendor: null, model: null, label: null } }),
      node("c1", { kind: "customer", site: "Pretoria", parent: "e2", customers: ["Shop"] }),
    ], {
      links: [
        { id: "k1", from: "core", to: "e1", name: "KST-1", supplier: "Kestrel", state: "up", case: "case-1" },
        { id: "k2", from: "e2", to: "core2", name: "KST-2", supplier: "Kestrel", state: "up", case: null },
      ],
    }));
    const hops = Object.fromEntries(world.hops.map((h) => [h.id, h]));
    expect(hops["k1:e1"]).toMatchObject({ medium: "circuit", state: "down", lane: 0, case: "case-1", supplier: "Kestrel" });
    expect(hops["k2:e2"]).toMatchObject({ medium: "circuit", state: "up", lane: 1 });
    expect(hops["core->r1"]).toMatchObject({ medium: "radio", name: "Radio link", lane: 0 });
    expect(world.sites.get("Pretoria")!.state).toBe("down");
    expect(world.sites.get("Pretoria")!.customers.map((c) => c.id)).toEqual(["c1"]);
    expect(part(world, "Isando")).toEqual(new Set(["Isando", "Kyalami", "Pretoria"]));
  });

  it("spreads homes on an arc about the outward angle, every odd one further out", () => {
    const customers = [0, 1, 2].map((i) => node(`h${i}`, { kind: "customer", site: "A", customers: [`C${i}`] }));
    const world = buildWorld(snap([node("a", { site: "A" }), ...customers]), 1);
    const site = world.sites.get("A")!;
    const distances = world.homes.map((h) => Math.hypot(h.x - site.x, h.z - site.z));
    expect(distances.map((d) => +d.toFixed(6))).toEqual([8.5, 10.7, 8.5]);
    const angles = world.homes.map((h) => Math.atan2(h.z - site.z, h.x - site.x) - site.outward);
    const arc = Math.min(1.1 * Math.PI, 0.42 * 3);
    expect(angles.map((a) => +a.toFixed(6))).toEqual([-arc / 2, 0, arc / 2].map((a) => +a.toFixed(6)));
  });
});
