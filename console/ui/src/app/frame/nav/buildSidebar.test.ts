// Side-bar building by experience, abilities and catalogue; the current item and the recent list.
import { describe, expect, it } from "vitest";
import { buildSidebar, isCurrent, pushRecent, type SidebarInput } from "./buildSidebar";

const base: SidebarInput = { experience: "engineer", abilities: null, simulator: false, pinned: [] };
const labels = (input: Partial<SidebarInput>) =>
  buildSidebar({ ...base, ...input }).map((g) => [g.label, g.items.map((i) => i.label)] as const);
const allLabels = (input: Partial<SidebarInput>) => labels(input).flatMap(([, items]) => items);

describe("buildSidebar", () => {
  it("shows every group in the engineer experience, the dev item only with the simulator", () => {
    expect(labels({}).map(([g]) => g)).toEqual(["Work", "Tools", "Knowledge", "Organisation"]);
    expect(allLabels({})).not.toContain("Simulator");
    expect(allLabels({ simulator: true })).toContain("Simulator");
  });

  it("hides the engineer's items and the Knowledge group in the simple experience", () => {
    const simple = allLabels({ experience: "simple" });
    for (const hidden of ["Graph", "Portals", "Conflicting truths", "AI usage", "What was sent", "Sign-in security"]) {
      expect(simple).not.toContain(hidden);
    }
    expect(labels({ experience: "simple" }).map(([g]) => g)).toEqual(["Work", "Tools", "Organisation"]);
    expect(simple).toContain("Settings");
  });

  it.each<[string, Partial<SidebarInput>, string[], string[]]>([
    ["no account loaded keeps items that need abilities", { abilities: null }, ["People", "Rules", "Autonomy", "Your customers"], []],
    ["an account without abilities loses them", { abilities: [] }, [], ["People", "Rules", "Autonomy", "Your customers"]],
    ["approve_change brings Autonomy", { abilities: ["approve_change"] }, ["Autonomy"], ["People"]],
    ["a partner workspace keeps Your customers", { abilities: ["work_for_customers"], workspace: "partner" }, ["Your customers"], []],
    ["another workspace hides Your customers", { abilities: ["work_for_customers"], workspace: "acme" }, [], ["Your customers"]],
    ["no workspace keeps Your customers", { abilities: ["work_for_customers"], workspace: null }, ["Your customers"], []],
  ])("%s", (_, input, shown, hidden) => {
    const all = allLabels(input);
    for (const s of shown) expect(all).toContain(s);
    for (const h of hidden) expect(all).not.toContain(h);
  });

  it("adds Lists (declared kinds with things, most first, at most ten) and Your views after Work", () => {
    const catalog = [
      { kind: "site", plural: "Sites", count: 10, declared: true },
      { kind: "customer", plural: "Customers", count: 35, declared: true },
      { kind: "ticket", plural: "Tickets", count: 0, declared: true },
      { kind: "guess", plural: "Guesses", count: 99, declared: false },
      ...Array.from({ length: 12 }, (_, n) => ({ kind: `k${n}`, plural: `K${n}`, count: n + 1, declared: true })),
    ];
    const views = { mine: [{ id: "mine", kind: "customer", name: "Mine" }], shared: [{ id: "all", kind: "site", name: "Shared" }] };
    const groups = buildSidebar({ ...base, catalog, views });
    expect(groups.map((g) => g.label)).toEqual(["Work", "Lists", "Your views", "Tools", "Knowledge", "Organisation"]);
    const lists = groups[1].items;
    expect(lists.map((i) => i.label)).toEqual(["Customers", "K11", "K10", "Sites", "K9", "K8", "K7", "K6", "K5", "K4"]);
    expect(lists[0].fragment).toBe("#/list/customer");
    expect(groups[2].items.map((i) => [i.label, i.fragment])).toEqual([
      ["Mine", "#/list/customer?view=mine"],
      ["Shared", "#/list/site?view=all"],
    ]);
  });

  it("puts the pinned items that still show in front, in pinned order", () => {
    const groups = buildSidebar({ ...base, experience: "simple", pinned: ["#/settings", "#/graph", "#/nowhere", "#/cases"] });
    expect(groups[0].label).toBe("Favourites");
    expect(groups[0].items.map((i) => i.label)).toEqual(["Settings", "Cases"]);
  });
});

describe("current item and recents", () => {
  const items = buildSidebar({ ...base, views: { mine: [{ id: "v", kind: "customer", name: "V" }], shared: [] } }).flatMap((g) => g.items);
  const find = (label: string) => items.find((i) => i.label === label)!;

  it.each([
    ["Cases", { name: "case", id: "x" }, "#/case/x", true],
    ["Commit Deck", { name: "change", id: "x" }, "#/change/x", true],
    ["Cases", { name: "changes" }, "#/changes", false],
    ["V", { name: "list", kind: "customer", view: "v" }, "#/list/customer?view=v", true],
    ["V", { name: "list", kind: "customer" }, "#/list/customer", false],
  ])("%s for %j", (label, route, fragment, current) => {
    expect(isCurrent(find(label), route, fragment)).toBe(current);
  });

  it("keeps six, newest first, without repeats, and only navigation items", () => {
    const nav = new Set(items.map((i) => i.fragment));
    let recent: string[] = [];
    for (const f of ["#/home", "#/cases", "#/case/1", "#/pulse", "#/home", "#/graph", "#/store", "#/reports", "#/rules"]) {
      recent = pushRecent(recent, f, nav);
    }
    expect(recent).toEqual(["#/rules", "#/reports", "#/store", "#/graph", "#/home", "#/pulse"]);
  });
});
