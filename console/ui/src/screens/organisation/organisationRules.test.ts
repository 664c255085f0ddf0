import { describe, expect, it } from "vitest";
import { barShares, choiceWhy, endsIn, hasDanger, keyName, meterTone, splitHosts } from "./organisationRules";

describe("organisation rules", () => {
  it.each([["acme-key", "ACME_KEY"], ["é", "_"], ["Open ai.key", "OPEN_AI_KEY"], ["OK_2", "OK_2"]])(
    "the name %j becomes %j", (typed, name) => expect(keyName(typed)).toBe(name));

  it.each([["api.acme.example, *.acme.example", ["api.acme.example", "*.acme.example"]], ["  a  b,,c ", ["a", "b", "c"]], ["", []]])(
    "hosts %j split into %j", (text, hosts) => expect(splitHosts(text)).toEqual(hosts));

  it.each([[79.9, 100, "accent"], [80, 100, "minor"], [100, 100, "critical"], [0, 0, "critical"], [1, -5, "critical"]])(
    "%s spent of %s is %s", (spent, budget, tone) => expect(meterTone(spent, budget)).toBe(tone));

  it("bars are shares of the largest, and all empty when it is zero", () => {
    expect(barShares([1, 2, 4])).toEqual([0.25, 0.5, 1]);
    expect(barShares([0, 0])).toEqual([0, 0]);
    expect(barShares([])).toEqual([]);
  });

  it("a key ends in its hint, or a dash", () => {
    expect(endsIn("ab12")).toBe("…ab12");
    expect(endsIn(null)).toBe("–");
  });

  it("the why and the danger form of a choice", () => {
    expect(choiceWhy("hosted/fast", "high", "diagnosis")).toBe("chose hosted/fast at high for diagnosis");
    expect(choiceWhy(null, null, "triage")).toBe("chose automatic for triage");
    expect(hasDanger([{ level: "warn", text: "" }])).toBe(false);
    expect(hasDanger([{ level: "info", text: "" }, { level: "danger", text: "" }])).toBe(true);
  });
});
