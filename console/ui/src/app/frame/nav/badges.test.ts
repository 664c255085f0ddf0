// Badge counts from the polled answers, and how the folded rail shows them.
import { describe, expect, it } from "vitest";
import { badgeCounts, badgeText, railInitials } from "./badges";

describe("badgeCounts", () => {
  it.each([
    [{}, { cases: 0, learned: 0, changes: 0 }],
    [
      { openCases: 5, patternsWaiting: 2, problems: [{}], changes: [{ status: "proposed" }, { status: "awaiting_approval" }, { status: "verified" }, { status: "rejected" }] },
      { cases: 5, learned: 3, changes: 2 },
    ],
    [{ openCases: null, patternsWaiting: null, problems: null, changes: null }, { cases: 0, learned: 0, changes: 0 }],
  ])("%j", (sources, counts) => {
    expect(badgeCounts(sources)).toEqual(counts);
  });
});

describe("badgeText and railInitials", () => {
  it.each([
    [0, false, null],
    [7, true, "7"],
    [99, true, "99"],
    [100, true, "99+"],
    [100, false, "100"],
  ])("%i folded=%s", (count, folded, text) => {
    expect(badgeText(count, folded)).toBe(text);
  });

  it.each([
    ["Customers", "Cu"],
    ["5G sectors", "5G"],
    ["· Ops", "Op"],
  ])("%s", (label, initials) => {
    expect(railInitials(label)).toBe(initials);
  });
});
