// Plan summaries count only fields (or resources) that differ; the signals row reads the change.
import { describe, expect, it } from "vitest";
import { graphLayout } from "./graphLayout";
import { flowElements, NODE_HEIGHT } from "./ReachGraph";
import { planSummary, resourceCounts, routerCounts } from "./plan";
import { signals } from "./signals";
import type { Blast, Change, Step } from "./types";
import { aChange } from "./testing";

describe("router plan summary", () => {
  it.each([
    [[{ says: "", previous: { a: "" }, sets: { a: "10" } }], "Plan: 1 to add, 0 to change, 0 to remove."],
    [[{ says: "", previous: {}, sets: { a: "10" } }], "Plan: 1 to add, 0 to change, 0 to remove."],
    [[{ says: "", previous: { a: "1" }, sets: { a: "" } }], "Plan: 0 to add, 0 to change, 1 to remove."],
    [[{ says: "", previous: { a: "1", b: "x" }, sets: { a: "2", b: "x" } }], "Plan: 0 to add, 1 to change, 0 to remove."],
    [[{ says: "", previous: { a: "1" }, sets: { a: "1" } }, { says: "", previous: { c: "" }, sets: {} }], "Plan: 0 to add, 0 to change, 0 to remove."],
  ])("%o", (steps, text) => expect(planSummary(routerCounts(steps as Step[]))).toBe(text));

  it("counts resource changes by their actions", () => {
    const steps = [{ says: "", changes: [
      { address: "a", actions: ["create"] }, { address: "b", actions: ["update"] }, { address: "c", actions: ["delete"] },
      { address: "d", actions: ["replace"] }, { address: "e", actions: ["delete", "create"] }, { address: "f", actions: ["no-op"] },
    ] }];
    expect(planSummary(resourceCounts(steps))).toBe("Plan: 3 to add, 1 to change, 3 to remove.");
  });
});

const blast = (over: Partial<Blast> = {}): Blast => ({
  says: "Cuts off 2 things", by_kind: {}, tools: [], unknown: [], subjects: ["dev"], reached: [], truncated: false, ...over,
});
const reached = (entity_id: string, hops: number, from_id: string | null, kind = "customer", extra = {}) =>
  ({ entity_id, kind, via: ["serves"], hops, from_id, sources: [], confidence: 1, declared: true, contested: false, ...extra });

describe("signals", () => {
  const texts = (change: Change) => signals(change).map((s) => [s.text, s.tone ?? null]);
  it.each([
    [{}, [["an agent → kyalami-sector-2", null], ["needs one person", null], ["low risk", "ok"], ["Undo ready", "ok"]]],
    [
      { request: { by: "human:Sipho", said: "x" }, gap: { decision: "ask_human", not_known: [{ says: "a" }, { says: "b" }] },
        authority: { approvals: 2, approvers_only: true }, blast: blast({ reached: [reached("c", 1, "dev")], tools: ["AWS"] }),
        risk: { class: "critical", reasons: [] }, reversibility: "R3" },
      [["Sipho → kyalami-sector-2", null], ["2 things not known · 2 approvers", "minor"], ["1 thing in 1 tool · critical risk", "critical"],
       ["No automatic undo", "critical"]],
    ],
    [
      { gap: { decision: "proceed", not_known: [] }, authority: { approvals: 1, approvers_only: true }, write_mode: "draft",
        device: null, reversibility: null },
      [["an agent → device", null], ["Known enough · needs an approver · draft only", "ok"], ["low risk", "ok"], ["Classed on its page", "neutral"]],
    ],
  ])("%o", (over, cells) => expect(texts(aChange(over as Partial<Change>))).toEqual(cells));
});

describe("graph layout", () => {
  it("puts each depth in a column, sorted by kind then name, centred, and points edges along the dependency", () => {
    const { nodes, edges } = graphLayout(
      blast({ reached: [reached("b", 1, "dev", "site"), reached("a", 1, "dev", "customer"), reached("x", 2, "b", "customer"),
                        reached("y", 1, "x", "device", { contested: true, declared: false })] }),
      { a: "Zed", b: "Alpha" },
    );
    expect(nodes.map((n) => [n.id, n.x, n.y])).toEqual([["dev", 0, 0], ["a", 270, -74], ["y", 270, 0], ["b", 270, 74], ["x", 540, 0]]);
    expect(nodes[0].focus).toBe(true);
    expect(edges.find((e) => e.to === "y")).toMatchObject({ from: "x", reversed: true, contested: true, dashed: true, label: "serves" });
    expect(edges.find((e) => e.to === "x")).toMatchObject({ reversed: false, dashed: false });
  });

  it("hands React Flow top-left positions, back handles for reversed edges, and the edge marks", () => {
    const laid = graphLayout(
      blast({ reached: [reached("x", 1, "dev", "site"), reached("y", 2, "x", "device"),
                        reached("z", 1, "y", "device", { contested: true, declared: false })] }),
    );
    const { nodes, edges } = flowElements(laid.nodes, laid.edges, { dev: "Core" });
    expect(nodes.map((n) => [n.id, n.position, n.data.name])).toEqual([
      ["dev", { x: 0, y: -NODE_HEIGHT / 2 }, "Core"], ["z", { x: 270, y: -37 - NODE_HEIGHT / 2 }, "…"],
      ["x", { x: 270, y: 37 - NODE_HEIGHT / 2 }, "…"], ["y", { x: 540, y: -NODE_HEIGHT / 2 }, "…"]]);
    expect(edges.find((e) => e.target === "y")).toMatchObject({
      source: "x", sourceHandle: "out", targetHandle: "in", animated: false, className: "reach-edge" });
    expect(edges.find((e) => e.target === "z")).toMatchObject({
      source: "y", sourceHandle: "back-out", targetHandle: "back-in", animated: true, className: "reach-edge contested dashed" });
  });

  it("draws at most 40 nodes", () => {
    const many = Array.from({ length: 60 }, (_, n) => reached(`c${n}`, 1, "dev"));
    expect(graphLayout(blast({ reached: many })).nodes).toHaveLength(40);
  });
});
