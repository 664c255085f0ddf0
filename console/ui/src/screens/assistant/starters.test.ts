import { describe, expect, it } from "vitest";
import { askStarters } from "./starters";

describe("the page form's starters", () => {
  it.each([
    [[], ["What needs me right now?", "What happened this week, across everything?", "What changes wait for an approval?", "What can you do for me, and what can you not?"]],
    [["network", null, "network"], ["Which customers are affected right now?", "What needs me right now?", "What happened this week, across everything?", "What changes wait for an approval?", "What can you do for me, and what can you not?"]],
    [["cloud", "security", "network", "billing"], ["Which customers are affected right now?", "Which findings need a person today?", "Has any cloud setup drifted from what it should be?", "What needs me right now?", "What happened this week, across everything?"]],
  ])("connected %j", (packs, expected) => {
    expect(askStarters(packs)).toEqual(expected);
  });
});
