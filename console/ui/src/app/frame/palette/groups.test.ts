// Palette grouping for empty and typed text, and the selection's movement.
import { describe, expect, it } from "vitest";
import { SPACES } from "../routing/spaces";
import { moveSelection, paletteGroups, type PaletteInput } from "./groups";

const nav = [
  { label: "Home", fragment: "#/home", route: { name: "home" } },
  { label: "Cases", fragment: "#/cases", route: { name: "cases" } },
  { label: "Commit Deck", fragment: "#/changes", route: { name: "changes" } },
  { label: "Settings", fragment: "#/settings", route: { name: "settings" } },
];
const cases = Array.from({ length: 8 }, (_, n) => ({
  id: `c${n}`,
  title: n < 7 ? `Kestrel circuit ${n} down` : "Fourways on battery",
  about: { name: n === 7 ? "Fourways cabinet" : "KST-4471" },
  opened_by_label: "Link watch",
}));
const input = (over: Partial<PaletteInput>): PaletteInput => ({
  text: "", recent: [], navItems: nav, cases, knowledge: [], spaces: SPACES, packs: new Set(["network"]), ...over,
});
const shape = (over: Partial<PaletteInput>) =>
  paletteGroups(input(over)).map((g) => [g.title, g.entries.map((e) => e.label)] as const);

describe("paletteGroups", () => {
  it("offers recents, screens, the catalogue's apps and the open cases with an empty field", () => {
    const groups = shape({ recent: ["#/settings", "#/nowhere", "#/home"] });
    expect(groups.map(([t]) => t)).toEqual(["Recently visited", "Go to", "Apps", "Open cases"]);
    expect(groups[0][1]).toEqual(["Settings", "Home"]);
    expect(groups[1][1][0]).toBe("Ask (the conversation as a page)");
    expect(groups[2][1]).toContain("Operations wall");
    expect(groups[2][1]).not.toContain("Cloud accounts");
    expect(groups[3][1]).toHaveLength(8);
  });

  it("offers every space's apps while the catalogue is not loaded", () => {
    expect(shape({ packs: null }).find(([t]) => t === "Apps")![1]).toContain("Cloud accounts");
  });

  it.each<[string, [string, string[]][]]>([
    ["kestrel", [["Cases", cases.slice(0, 6).map((c) => c.title)], ["Knowledge", []]]],
    ["fourways cab", [["Cases", ["Fourways on battery"]], ["Knowledge", []]]],
    ["ask", [["Go to", ["Ask (the conversation as a page)"]]]],
    ["set", [["Knowledge", []], ["Go to", ["Settings"]]]],
    ["wall", [["Knowledge", []], ["Apps", ["Operations wall"]]]],
    ["zzz", []],
  ])("%s", (text, expected) => {
    const groups = shape({ text, knowledge: [] });
    expect(groups).toEqual(expected.filter(([, e]) => e.length > 0));
  });

  it("lists knowledge for two characters or more, with the other name matched", () => {
    const knowledge = [
      { id: "customer:f", kind: "customer", name: "Fourways Logistics", matched: "FWL-0042" },
      { id: "site:f", kind: "site", name: "Fourways cabinet", matched: null },
    ];
    const groups = paletteGroups(input({ text: "fw", knowledge }));
    const found = groups.find((g) => g.title === "Knowledge")!;
    expect(found.entries.map((e) => [e.label, e.hint])).toEqual([
      ["Fourways Logistics", "customer · FWL-0042"],
      ["Fourways cabinet", "site"],
    ]);
    expect(found.entries[0].route).toEqual({ name: "knowledge", id: "customer:f" });
  });

  it("gives cases their subject and who opened them as hint", () => {
    const first = paletteGroups(input({ text: "battery" }))[0].entries[0];
    expect(first).toMatchObject({ hint: "Fourways cabinet · Link watch", route: { name: "case", id: "c7" } });
  });
});

describe("moveSelection", () => {
  it.each([
    [0, "ArrowUp", 5, true, 0],
    [4, "ArrowDown", 5, true, 4],
    [1, "ArrowDown", 5, false, 2],
    [3, "Home", 5, true, 0],
    [3, "Home", 5, false, 3],
    [1, "End", 5, true, 4],
    [1, "End", 5, false, 1],
    [7, "x", 3, false, 2],
    [2, "ArrowDown", 0, true, 0],
  ])("%i %s of %i (empty %s) -> %i", (selected, key, count, empty, next) => {
    expect(moveSelection(selected, key, count, empty)).toBe(next);
  });
});
