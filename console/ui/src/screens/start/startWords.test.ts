import { describe, expect, it } from "vitest";
import { applyBody, asksWords, type Draft, draftedTicks, homeSectionWords, viewWords } from "./startWords";

const draft: Draft = {
  drafted_by: "code", why_code: "by code", tools: [
    { id: "adapter:file", name: "A file", why: "", ticked: true, find_out: false },
    { id: "find:stripe", name: "Stripe", why: "", ticked: false, find_out: true },
  ],
  views: [{ id: "owe", name: "Customers who owe", kind: "customer", filter: [{ attr: "past_due", op: ">", value: "0" }], layout: "table" }],
  home: [{ kind: "decisions" }, { kind: "view", view: "owe" }, { kind: "first_sight" }],
  skills: ["chase-payments"], asks: ["Who owes me?", "What needs me?"], dropped: [],
};

describe("the apply request follows the ticks", () => {
  it("starts as drafted", () => {
    expect(applyBody(draft, draftedTicks(draft)).tools.map((t) => t.id)).toEqual(["adapter:file"]);
  });

  it("leaves out what was un-ticked and adds what was ticked", () => {
    const ticks = { ...draftedTicks(draft), "tool:adapter:file": false, "tool:find:stripe": true, "home:1": false };
    const body = applyBody(draft, ticks);
    expect(body.tools).toEqual([{ id: "find:stripe", name: "Stripe", find_out: true }]);
    expect(body.home).toEqual([{ kind: "decisions" }, { kind: "first_sight" }]);
    expect(body.views.map((v) => v.id)).toEqual(["owe"]);
    expect(body.skills).toEqual(["chase-payments"]);
  });
});

describe("the draft in words", () => {
  it.each([
    [draft.views[0], "Customers who owe, where past_due > 0"],
    [{ ...draft.views[0], filter: [], layout: "board" }, "Customers who owe, as a board"],
    [{ ...draft.views[0], filter: [{ attr: "a", op: "set", value: "" }, { attr: "b", op: "=", value: "x" }] }, "Customers who owe, where a set and b = x"],
  ])("%j", (view, words) => {
    expect(viewWords(view)).toBe(words);
  });

  it("names Home's sections and quotes the questions", () => {
    expect(draft.home.map((s) => homeSectionWords(s, draft.views))).toEqual(["decisions", "Customers who owe", "first sight"]);
    expect(asksWords(draft.asks)).toBe("“Who owes me?” · “What needs me?”");
  });
});
