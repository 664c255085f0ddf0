// The text helpers, case by case.
import { describe, expect, it } from "vitest";
import { cents, clockTime, dayAndMonth, humanise, money, pluralCount, principal, relativeTime, shortDuration, shortId, tokens } from "./format";

const NBSP = "\u00a0";

describe("text helpers", () => {
  it.each([
    ["link_down", "Link down"],
    ["supplier-owned circuit", "Supplier owned circuit"],
    ["", "–"],
    [null, "–"],
    ["__", "–"],
  ])("humanise(%j) is %j", (input, out) => expect(humanise(input)).toBe(out));

  it.each([
    [1, "1 customer"],
    [2, "2 customers"],
    [0, "0 customers"],
    [12345, `12${NBSP}345 customers`],
  ])("pluralCount(%d)", (n, out) => expect(pluralCount(n, "customer").replace(/\s/g, (s) => (s === " " ? " " : NBSP))).toBe(out));

  it.each([
    [null, "–"], [-1, "–"], [0, "<1m"], [59, "<1m"], [60, "1m"], [3599, "59m"],
    [3600, "1h"], [3900, "1h 5m"], [86399, "23h 59m"], [86400, "1d 0h"], [90061, "1d 1h"],
  ])("shortDuration(%j) is %j", (s, out) => expect(shortDuration(s)).toBe(out));

  const now = Date.parse("2026-03-05T12:00:00Z");
  it.each([
    [null, "never"],
    ["not a time", "never"],
    [now + 120_000, "just now"],
    [now - 45_000, "just now"],
    [now + 121_000, "in 2m"],
    [now - 46_000, "<1m ago"],
    [now - 3 * 3600_000, "3h ago"],
    [new Date(now + 2 * 86400_000).toISOString(), "in 2d 0h"],
  ])("relativeTime(%j)", (when, out) => expect(relativeTime(when, now)).toBe(out));

  it.each([
    [null, "–"], [0, "$0"], [0.0042, "$0.0042"], [0.01, "$0.01"], [12.5, "$12.50"], [-3, "-$3.00"],
  ])("money(%j) is %j", (amount, out) => expect(money(amount)).toBe(out));

  it.each([
    ["agent:triage", "the triage agent"],
    ["human:Thandi", "Thandi"],
    ["Thandi", "Thandi"],
  ])("principal(%j)", (p, out) => expect(principal(p)).toBe(out));

  it("cuts ids to 8 characters and shows times in Johannesburg, 24-hour", () => {
    expect(shortId("0123456789abcdef")).toBe("01234567");
    expect(clockTime("2026-03-05T20:30:00Z")).toBe("22:30");
    expect(dayAndMonth("2026-03-05T23:30:00Z")).toBe("06 Mar");
  });
});

describe("AI figures", () => {
  it.each([
    [999, "999"], [1000, "1.0k"], [9500, "9.5k"], [9960, "10k"], [12345, "12k"], [999_500, "1.0M"],
    [2_500_000, "2.5M"], [0, "0"], [null, "–"],
  ])("%s tokens read %s", (n, shown) => expect(tokens(n)).toBe(shown));

  it.each([[0, "$0.00"], [0.004, "<$0.01"], [0.01, "$0.01"], [12.345, "$12.35"], [null, "–"]])(
    "$%s reads %s", (amount, shown) => expect(cents(amount)).toBe(shown));
});
