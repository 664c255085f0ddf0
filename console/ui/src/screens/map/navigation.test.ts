// The map's navigation, counters and headings.
import { describe, expect, it } from "vitest";
import { counters, heading, keepKnown, level, openSite, stepBack, WHOLE, type Place } from "./navigation";
import { buildWorld, type Snapshot, type SnapshotNode } from "./world";

const node = (id: string, site: string, parent: string | null, o: Partial<SnapshotNode> = {}): SnapshotNode => ({
  id, kind: "router", name: id, site, parent, state: "up", case: null, device: { class: "router", vendor: "MikroTik", model: "CCR", label: "Edge router" },
  customers: [], ...o,
});
const snapshot: Snapshot = {
  nodes: [node("core", "A", null, { kind: "core" }), node("b", "B", "core"), node("c", "C", "b"), node("d", "D", "core")],
  sites: [{ id: "a", name: "A", kind: "data_centre" }, { id: "b", name: "B", kind: "pop" }, { id: "c", name: "C", kind: "tower" }, { id: "d", name: "D", kind: "pop" }],
  links: [],
};
const world = buildWorld(snapshot);

describe("navigation", () => {
  it("opens a part, then a site of it, and steps back to the part and to the whole network", () => {
    const around = openSite(WHOLE, "B", world);
    expect(around).toEqual({ part: "B", site: null, selected: null });
    const inside = openSite(around, "C", world);
    expect(inside).toEqual({ part: "B", site: "C", selected: null });
    expect(level(inside)).toBe("site");
    expect(stepBack(inside)).toEqual(around);
    expect(stepBack(around)).toEqual(WHOLE);
  });

  it.each([
    [{ part: "B", site: "C", selected: null }, "D", { part: "D", site: "D", selected: null }],
    [{ part: "B", site: null, selected: null }, "D", { part: "D", site: null, selected: null }],
    [{ part: "B", site: "B", selected: "b" }, "B", { part: "B", site: "B", selected: null }],
  ] as [Place, string, Place][])("from %o a click on %s goes to %o", (from, site, to) => expect(openSite(from, site, world)).toEqual(to));

  it("steps back from a device to its site, and drops what a new snapshot no longer holds", () => {
    const device: Place = { part: "B", site: "B", selected: "b" };
    expect(level(device)).toBe("device");
    expect(stepBack(device)).toEqual({ part: "B", site: "B", selected: null });
    const smaller: Snapshot = { ...snapshot, nodes: snapshot.nodes.filter((n) => n.site !== "B" && n.site !== "C") };
    expect(keepKnown({ part: "B", site: "C", selected: "c" }, buildWorld(smaller), smaller)).toEqual(WHOLE);
    expect(keepKnown(device, world, snapshot)).toEqual(device);
  });

  it("words each level", () => {
    expect(heading(WHOLE, snapshot, undefined).title).toBe("The network as it stands");
    expect(heading({ part: "B", site: null, selected: null }, snapshot, undefined)).toEqual({
      title: "Around B", subtitle: "B with the site it hangs from and the sites behind it. Click a site to go inside.",
    });
    expect(heading({ part: "C", site: "C", selected: null }, snapshot, undefined).subtitle).toBe(
      "Tower: its equipment as each device reports itself. Click a device to look at it.",
    );
    expect(heading({ part: "B", site: "B", selected: "b" }, snapshot, snapshot.nodes[1])).toEqual({ title: "MikroTik CCR", subtitle: "Edge router at B." });
  });
});

describe("counters", () => {
  it("counts three links down with one id as one cut link, and tones down and degraded", () => {
    const link = { id: "k", from: "a", to: "b", name: "K", supplier: null, state: "down", case: null };
    const shown = counters({
      ...snapshot,
      nodes: [...snapshot.nodes, node("x", "B", "b", { state: "down" }), node("y", "B", "b", { kind: "customer", state: "degraded" })],
      links: [link, link, link],
    });
    expect(shown.map((c) => [c.label, c.value, c.tone])).toEqual([
      ["Sites", 4, null], ["Devices", 5, null], ["Customers", 1, null], ["Down · 1 cut link", 1, "critical"], ["Degraded", 1, "minor"],
    ]);
    expect(counters({ ...snapshot, links: [link, { ...link, id: "k2" }] })[3].label).toBe("Down · 2 cut links");
    expect(counters(snapshot)[3]).toEqual({ label: "Down", value: 0, tone: null });
  });
});
