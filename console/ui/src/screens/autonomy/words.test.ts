// The Autonomy screen's lines and enabling rules.
import { describe, expect, it } from "vitest";
import type { Operation, StandingOrder } from "./types";
import { canDraft, canSetCeiling, orderDecisions, orderLine, orderWho, operationLine, productWords, splitWindows, verdictBadge, wholeNumber } from "./words";

const op = (over: Partial<Operation> = {}): Operation => ({
  action_type: "queue_limit", target_kind: "device", product: "*", model_version: null, base_risk: "low", level: "L2", ceiling: "L2",
  successes: 10, failures: 1, unsafe_proposals: 0, wilson_lower_bound: 0.62264, needed_for_l3: 5, ...over,
});

describe("the operation line", () => {
  it.each([
    [{}, "10 worked, 1 did not · lower bound 0.62 · 5 more clean changes to earn L3"],
    [{ needed_for_l3: 0 }, "10 worked, 1 did not · lower bound 0.62"],
    [{ needed_for_l3: -1, unsafe_proposals: 2 }, "10 worked, 1 did not, 2 marked unsafe · lower bound 0.62 · blocked from L3 by an unsafe proposal"],
    [{ needed_for_l3: 0, level: "L3", ceiling: "L4" }, "10 worked, 1 did not · lower bound 0.62 · ceiling L4"],
  ])("%j", (over, line) => expect(operationLine(op(over))).toBe(line));

  it.each([
    [{}, "any router"],
    [{ target_kind: "tool" }, "any tool"],
    [{ product: "mANTBox 52 15s", model_version: "7.15" }, "mANTBox 52 15s · 7.15"],
  ])("product %j", (over, words) => expect(productWords(op(over))).toBe(words));
});

describe("enabling", () => {
  it.each([
    ["L1", "L2", "until Friday", true, false, true],
    ["L2", "L2", "until Friday", true, false, false],
    ["L1", "L2", "  ", true, false, false],
    ["L1", "L2", "x", false, false, false],
    ["L1", "L2", "x", true, true, false],
  ])("set ceiling %s over %s (why %j, named %s, busy %s): %s", (chosen, current, why, named, busy, enabled) =>
    expect(canSetCeiling(chosen, current, why, named, busy)).toBe(enabled));

  const draft = { name: "Night queues", operations: ["queue_limit"], customers: "1", perHour: "5", why: "read back" };
  it.each([
    [{}, true],
    [{ customers: "" }, false],
    [{ customers: "abc" }, false],
    [{ customers: "1.5" }, false],
    [{ customers: "-1" }, false],
    [{ customers: " 0 " }, true],
    [{ perHour: "" }, false],
    [{ operations: [] }, false],
    [{ name: " " }, false],
    [{ why: "" }, false],
  ])("draft %j: %s", (over, enabled) => expect(canDraft({ ...draft, ...over }, true, false)).toBe(enabled));

  it("sends only whole numbers and drops empty windows", () => {
    expect([wholeNumber("12"), wholeNumber(""), wholeNumber("1e3"), wholeNumber("NaN")]).toEqual([12, null, null, null]);
    expect(splitWindows(" 07:00-19:00, ,22:00-05:00 ,")).toEqual(["07:00-19:00", "22:00-05:00"]);
    expect(splitWindows("  ")).toEqual([]);
  });
});

describe("the order line", () => {
  const order: StandingOrder = {
    id: "so-1", name: "Contacts", operations: ["ticket_contact"], state: "active", max_risk: "low", max_customers: 1,
    blast_budget_per_hour: 10, windows: [], valid_until: "2027-02-14T08:30:00Z", why: "Only one list changes",
    created_by: "Sipho Ndaba", approved_by: "human:Thandi Mokoena",
  };
  it("uses the singular for one customer and reads no windows as any time", () => {
    expect(orderLine(order)).toBe("up to low risk · at most 1 customer behind a change · 10 an hour · any time · until 14 Feb 2027, 10:30");
    expect(orderLine({ ...order, max_customers: 25, windows: ["07:00-19:00", "22:00-05:00"] })).toContain(
      "at most 25 customers behind a change · 10 an hour · 07:00-19:00, 22:00-05:00 ·",
    );
    expect(orderWho(order)).toBe("Only one list changes · drafted by Sipho Ndaba · approved by Thandi Mokoena");
    expect(orderWho({ ...order, approved_by: null })).toBe("Only one list changes · drafted by Sipho Ndaba");
  });

  it.each([
    ["draft", ["approve", "withdraw"]],
    ["suspended", ["approve", "withdraw"]],
    ["active", ["suspend", "withdraw"]],
    ["withdrawn", []],
  ])("a %s order offers %j", (state, decisions) => expect(orderDecisions(state)).toEqual(decisions));

  it.each([
    ["right", "right", "ok"],
    ["wrong", "not right", "critical"],
    ["partly", "partly", "minor"],
  ])("verdict %s", (verdict, label, tone) => expect(verdictBadge(verdict)).toEqual({ label, tone }));
});
