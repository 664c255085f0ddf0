// The scene's arithmetic: rack, detail and spread, framing, click versus drag.
import { describe, expect, it } from "vitest";
import { detailOf, fitPoints, isClick, mainAxisView, rackLayout, rackModel, spreadOf, type Vec } from "./sceneLayout";
import type { SnapshotNode } from "./world";

const device = (id: string, cls: string | null, model: string | null = null): SnapshotNode => ({
  id, kind: cls ?? "device", name: id, site: "A", parent: null, state: "up", case: null,
  device: { class: cls, vendor: null, model, label: null }, customers: [],
});

describe("rack", () => {
  it.each([
    ["core_router", null, "core_router"],
    ["switch", null, "switch"],
    ["olt", null, "switch"],
    ["ups", null, "ups"],
    ["router", "hEX S", "router_desktop"],
    ["router", "hex lite", "router_desktop"],
    ["router", "RB5009", "router_desktop"],
    ["router", "L009UiGS", "router_desktop"],
    ["router", "CCR2004", "router_rack"],
    [null, null, "router_rack"],
  ])("%s %s racks as %s", (cls, model, expected) => expect(rackModel(device("d", cls, model))).toBe(expected));

  it("puts the UPS on top, stacks slots by the one below, and fills the rack to fit", () => {
    const { slots, fill } = rackLayout([device("ups", "ups"), device("core", "core_router"), device("radio", "sector_ap")]);
    expect(slots.map((s) => [s.node.id, s.side])).toEqual([["core", 1], ["ups", -1]]);
    expect(slots[0].y).toBeCloseTo(0.25 * 4.2);
    expect(slots[1].y).toBeCloseTo(0.25 * 4.2 + (0.09 + 0.05) * 4.2);
    expect(fill).toBeCloseTo(Math.max(0.3, (slots[1].y + 0.34 * 4.2 + 0.25 * 4.2) / 8.4));
    expect(rackLayout([]).fill).toBe(0.5);
    expect(rackLayout(Array.from({ length: 40 }, (_, i) => device(`s${i}`, "switch"))).fill).toBe(1);
  });
});

describe("levels", () => {
  it.each([[0.38, "overview", 0.6], [0.496, "part", 0.6 + 0.116 / 0.62], [0.62, "part", 0.6 + 0.24 / 0.62], [1, "site", 1.6], [1.3, "site", 1.6]])(
    "zoom %f is %s detail with spread %f",
    (k, detail, spread) => {
      expect(detailOf(k)).toBe(detail);
      expect(spreadOf(k)).toBeCloseTo(spread, 6);
    },
  );
});

describe("framing", () => {
  const finite = (v: Vec) => v.every(Number.isFinite);

  it("views a round spread from the south and a long one across its axis", () => {
    const round: Vec[] = [[10, 0, 0], [-10, 0, 0], [0, 0, 10], [0, 0, -10]];
    expect(mainAxisView(round).map((x) => +x.toFixed(4))).toEqual([0, 0.72, +Math.sqrt(1 - 0.72 ** 2).toFixed(4)]);
    const long: Vec[] = [[-40, 0, 0], [40, 0, 0], [0, 0, 2], [0, 0, -2]];
    const view = mainAxisView(long);
    expect(Math.abs(view[0])).toBeLessThan(1e-9);
    expect(view[2]).toBeGreaterThan(0);
    const diagonal = mainAxisView([[-30, 0, -30], [30, 0, 30], [1, 0, -1]]);
    expect(diagonal[2]).toBeGreaterThanOrEqual(0);
    expect(diagonal[0]).toBeCloseTo(-diagonal[2], 1);
  });

  it("frames every point inside the screen, further for a wider spread", () => {
    const near = fitPoints([[-5, 0, -5], [5, 0, 5], [0, 4, 0]], [0, 0.82, 0.57], 40, 1280, 800)!;
    const far = fitPoints([[-50, 0, -50], [50, 0, 50]], [0, 0.82, 0.57], 40, 1280, 800)!;
    expect(finite(near.camera) && finite(near.target) && finite(far.camera)).toBe(true);
    const distance = (f: { target: Vec; camera: Vec }) => Math.hypot(...f.camera.map((c, i) => c - f.target[i]));
    expect(distance(near)).toBeGreaterThanOrEqual(10);
    expect(distance(far)).toBeGreaterThan(distance(near) * 3);
    expect(near.target[1]).toBeLessThanOrEqual(3 + 5);
  });

  it.each([
    ["an empty set", [] as Vec[], 1280, 800],
    ["a canvas of no width", [[0, 0, 0]] as Vec[], 0, 800],
    ["a canvas of no height", [[0, 0, 0]] as Vec[], 1280, 0],
  ])("frames nothing for %s", (_, points, width, height) => expect(fitPoints(points, [0, 1, 0.5], 40, width, height)).toBeNull());

  it.each([[0, 0, true], [3, 4, true], [5, 0, true], [6, 0, false], [4, 4, false]])("a press moved %i, %i px is a click: %s", (dx, dy, click) =>
    expect(isClick(dx, dy)).toBe(click),
  );
});
