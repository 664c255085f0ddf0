import { describe, expect, it } from "vitest";
import { fieldText, movePanel, parseField, type PolicySetting } from "./policyUnits";

const setting = (kind: string, value: unknown): PolicySetting =>
  ({ key: "k", label: "", help: "", kind, value, display: "", changed: false, sensitive: false });

describe("policy units", () => {
  it.each([
    [setting("minutes", 900), "15"],
    [setting("minutes", 870), "15"],
    [setting("classes", { gold: { ticket_after_s: 600 }, silver: { ticket_after_s: 1800 } }), "gold=10, silver=30"],
    [setting("days", 30), "30"],
    [setting("choice", "at_once"), "at_once"],
  ])("shows %j as %j", (s, text) => expect(fieldText(s)).toBe(text));

  it.each([
    ["minutes", "20", { value: 20 }],
    ["classes", "a=5, b=45", { value: { a: 5, b: 45 } }],
    ["number", "0", { value: 0 }],
    ["minutes", "-1", null],
    ["minutes", "1e400", null],
    ["minutes", "NaN", null],
    ["minutes", "", null],
    ["classes", "a=5, b=", null],
    ["classes", "a=5, b=Infinity", null],
    ["classes", "a=5=6", null],
    ["choice", "", null],
  ])("reads %s %j", (kind, text, expected) => {
    const parsed = parseField(kind, text);
    if (expected) expect(parsed).toEqual(expected);
    else expect(parsed).toHaveProperty("problem");
  });

  it("moves panels, never past either end", () => {
    const order = ["incidents", "needs_person", "at_risk"];
    expect(movePanel(order, 0, -1)).toEqual(order);
    expect(movePanel(order, 2, 1)).toEqual(order);
    expect(movePanel(order, 1, -1)).toEqual(["needs_person", "incidents", "at_risk"]);
    expect(movePanel(order, 1, 1)).toEqual(["incidents", "at_risk", "needs_person"]);
  });
});
