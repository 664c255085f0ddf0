// The shell's words and enabling rules.
import { describe, expect, it } from "vitest";
import { compareCells, sortRows } from "./compare";
import { tabLabel } from "./SpaceHeader";
import { visibleColumns, type SpaceColumn } from "./SpaceTable";
import { canApprove, canDecline, cardWords, healthWords, initials, needsHold, splitSays } from "./words";
import { spaceHref } from "./links";

describe("initials", () => {
  it.each([
    ["Thandi Mokoena", "TM"],
    ["thandi", "T"],
    ["  Thandi   van der Merwe ", "TV"],
    ["", ""],
    [null, ""],
    ["𝒜da 𝓑ell", "𝒜𝓑"],
    ["😀 smile", "😀S"],
  ])("%j reads %j", (name, letters) => expect(initials(name)).toBe(letters));
});

describe("what a card says", () => {
  it.each([
    ["Raise the limit [from 10 to 20 Mbps]", { head: "Raise the limit", detail: "from 10 to 20 Mbps" }],
    ["Raise the limit", { head: "Raise the limit", detail: null }],
    ["[only a bracket]", { head: "[only a bracket]", detail: null }],
    ["Set [a] then [b]", { head: "Set [a] then", detail: "b" }],
    ["Bracket in the middle [x] here", { head: "Bracket in the middle [x] here", detail: null }],
    ["Empty detail []", { head: "Empty detail", detail: null }],
  ])("%j", (says, parts) => expect(splitSays(says)).toEqual(parts));

  it("reads the plain version in the simple mode, keeping the detail", () => {
    const item = { says: "Set queue limit [10 → 20 Mbps]", said: "Give Acme more speed" };
    expect(cardWords(item, true)).toEqual({ head: "Give Acme more speed", detail: "10 → 20 Mbps" });
    expect(cardWords(item, false)).toEqual({ head: "Set queue limit", detail: "10 → 20 Mbps" });
    expect(cardWords({ says: "Set queue limit", said: "  " }, true).head).toBe("Set queue limit");
  });
});

describe("the risky rule on cards", () => {
  it.each([
    [{ reversibility: "R3", risk: "low" }, true],
    [{ reversibility: "R1", risk: "critical" }, true],
    [{ reversibility: "R2", risk: "high" }, false],
    [{ reversibility: null, risk: null }, false],
  ])("%j holds: %s", (item, risky) => expect(needsHold(item)).toBe(risky));
});

describe("card enabling", () => {
  const base = { named: true, allowed: true, busy: false, declining: true, reason: "too wide" };
  it.each([
    [{}, true, true],
    [{ named: false }, false, false],
    [{ allowed: false }, false, false],
    [{ busy: true }, false, false],
    [{ reason: "   " }, true, false],
    [{ declining: false }, true, false],
  ])("%j: approve %s, decline %s", (change, approve, decline) => {
    const state = { ...base, ...change };
    expect(canApprove(state)).toBe(approve);
    expect(canDecline(state)).toBe(decline);
  });
});

describe("header", () => {
  it.each([
    [{ label: "Cases", count: 3 }, "Cases (3)"],
    [{ label: "Cases", count: 0 }, "Cases"],
    [{ label: "Overview" }, "Overview"],
  ])("tab %j reads %j", (tab, text) => expect(tabLabel(tab)).toBe(text));

  it.each([
    ["action", "Needs you", "major"],
    ["attention", "Being looked at", "minor"],
    ["calm", "All good", "ok"],
    [undefined, "All good", "ok"],
  ])("health %s", (status, label, tone) => expect(healthWords(status)).toEqual({ label, tone }));

  it.each([
    [["network"], "#/space/network"],
    [["security", "cases"], "#/space/security/cases"],
    [["security", "cases", "case a/1"], "#/space/security/cases/case%20a%2F1"],
    [["cloud", undefined, "acct-1"], "#/space/cloud/overview/acct-1"],
  ])("space link %j", (args, href) => expect(spaceHref(...(args as [string, string?, string?]))).toBe(href));
});

describe("the table's comparator", () => {
  it.each([
    [2, 10, -1],
    ["2", "10", -1],
    ["10.5", 9, 1],
    ["apple", "Banana", -1],
    ["item 2", "item 10", -1],
    ["", "a", 1],
    [null, 0, 1],
    [undefined, null, 0],
    ["a", "A", 0],
  ])("%j against %j", (a, b, sign) => expect(Math.sign(compareCells(a, b))).toBe(sign));

  it("keeps blanks last in both directions and ties in their order", () => {
    const rows = [{ v: 3 }, { v: null }, { v: 10 }, { v: 3, tie: true }, { v: "" }];
    const asc = sortRows(rows, (r) => r.v, "asc").map((r) => r.v);
    const desc = sortRows(rows, (r) => r.v, "desc");
    expect(asc).toEqual([3, 3, 10, null, ""]);
    expect(desc.map((r) => r.v)).toEqual([10, 3, 3, null, ""]);
    expect(desc[1]).toBe(rows[0]);
  });

  it("hides engineer-only columns in the simple mode and beside a drawer", () => {
    const columns: SpaceColumn<unknown>[] = [
      { key: "name", label: "Name", value: () => "" },
      { key: "ip", label: "Address", value: () => "", engineer: true },
    ];
    expect(visibleColumns(columns, false, false).map((c) => c.key)).toEqual(["name", "ip"]);
    expect(visibleColumns(columns, true, false).map((c) => c.key)).toEqual(["name"]);
    expect(visibleColumns(columns, false, true).map((c) => c.key)).toEqual(["name"]);
  });
});
