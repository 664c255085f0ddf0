// New-case detection: the first answer records, later answers raise only the unseen ids.
import { describe, expect, it } from "vitest";
import { newCaseMessage, SeenIds } from "./seen";

describe("SeenIds", () => {
  it("records the first answer, even with fifty ids, and raises each new id once", () => {
    const seen = new SeenIds();
    const fifty = Array.from({ length: 50 }, (_, n) => `c${n}`);
    expect(seen.fresh(fifty)).toEqual([]);
    expect(seen.fresh(["new", ...fifty.slice(0, 49)])).toEqual(["new"]);
    expect(seen.fresh(["new", ...fifty])).toEqual([]);
  });

  it("treats an empty first answer as a first answer", () => {
    const seen = new SeenIds();
    expect(seen.fresh([])).toEqual([]);
    expect(seen.fresh(["a"])).toEqual(["a"]);
  });
});

describe("newCaseMessage", () => {
  it.each([
    [{ title: "Down", about: { name: "Kyalami tower" }, opened_by_label: "Radio quality watch" },
      { title: "New case · Radio quality watch", body: "Kyalami tower: Down" }],
    [{ title: "Down", about: null, opened_by_label: "Work items" }, { title: "New case · Work items", body: "Down" }],
  ])("%j", (c, message) => {
    expect(newCaseMessage(c)).toEqual(message);
  });
});
