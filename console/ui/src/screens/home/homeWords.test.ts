import { describe, expect, it } from "vitest";
import { editorLabel, greeting, moved, sectionOffers, sectionTitle, type Section } from "./homeWords";

describe("the greeting, by the hour in Johannesburg (UTC+2)", () => {
  it.each([
    ["2026-12-16T09:59:00Z", "Good morning, Thandi"],
    ["2026-12-16T10:00:00Z", "Good afternoon, Thandi"],
    ["2026-12-16T15:59:00Z", "Good afternoon, Thandi"],
    ["2026-12-16T16:00:00Z", "Good evening, Thandi"],
    ["2026-12-15T22:30:00Z", "Good morning, Thandi"],
  ])("%s", (at, words) => {
    expect(greeting(new Date(at), "Thandi")).toBe(words);
  });

  it("greets without a name when none is known", () => {
    expect(greeting(new Date("2026-12-16T04:00:00Z"), null)).toBe("Good morning");
  });
});

const views = [
  { id: "sla-customers", kind: "customer", name: "Customers with a service level" },
  { id: "devices-by-site", kind: "device", name: "Devices by site" },
];

describe("the arrangement", () => {
  it("offers the kinds not there yet, then each view not shown", () => {
    const sections: Section[] = [{ kind: "decisions" }, { kind: "view", view: "sla-customers" }, { kind: "pulse" }];
    expect(sectionOffers(sections, views).map((o) => o.label)).toEqual([
      "What your tools know together", "Measures", "Open cases", "Your tools", "View: Devices by site",
    ]);
  });

  it("names a gone view by its id in the editor and by the default on Home", () => {
    const gone: Section = { kind: "view", view: "old-view" };
    expect(editorLabel(gone, views)).toBe("old-view");
    expect(sectionTitle(gone, views)).toBe("A saved view");
    expect(sectionTitle({ kind: "view", view: "sla-customers" }, views)).toBe("Customers with a service level");
    expect(sectionTitle({ kind: "cases", title: "Mine" }, views)).toBe("Mine");
  });

  it.each([
    [0, -1, ["a", "b", "c"]],
    [0, 1, ["b", "a", "c"]],
    [2, 1, ["a", "b", "c"]],
    [2, -1, ["a", "c", "b"]],
  ] as const)("moves item %i by %i", (index, by, result) => {
    expect(moved(["a", "b", "c"], index, by)).toEqual(result);
  });
});
