import { describe, expect, it } from "vitest";
import { alsoInBlueprint, blueprintEyebrow, canAddSkill, organLine, pinnedTexts, shownSkills, skillBadge } from "./toolsWords";
import type { Skill } from "./types";

const skill = (over: Partial<Skill>): Skill => ({
  name: "s", description: "", origin: "built_in", advisory: true, acts: [], scripts_never_run: [], pinned: false, ...over,
});

describe("the tools and skills panel's words", () => {
  it("names the blueprint or says none fits", () => {
    expect(blueprintEyebrow({ number: 3, name: "Fibre ISP" })).toBe("Blueprint #3: Fibre ISP");
    expect(blueprintEyebrow(null)).toBe("No blueprint fits yet");
  });
  it("tells why a tool lags, else what it told", () => {
    expect(organLine({ name: "x", behind: "Its last reads failed", records: 3, things: 1 })).toBe("Its last reads failed");
    expect(organLine({ name: "x", records: 3, things: 1, last_read: null })).toBe("3 records, 1 things");
    const now = Date.parse("2026-01-01T10:00:00Z");
    expect(organLine({ name: "x", records: 3, things: 1, last_read: "2026-01-01T09:50:00Z" }, now)).toBe("3 records, 1 things, read 10m ago");
  });
  it("lists the blueprint's items no tool comes from, by their words or their id", () => {
    const sight = { blueprint: { number: 1, name: "b", organs: [{ store: "a", says: "A" }, { store: "b", says: null }, { store: "c" }] },
      organs: [{ name: "t", store: "a", records: 0, things: 0 }] };
    expect(alsoInBlueprint(sight)).toEqual(["b", "c"]);
  });
  it("shows the blueprint's skills and every imported one", () => {
    const all = [skill({ name: "named" }), skill({ name: "other" }), skill({ name: "mine", origin: "imported" })];
    expect(shownSkills(all, ["named"]).map((s) => s.name)).toEqual(["named", "mine"]);
    expect(shownSkills(all, undefined).map((s) => s.name)).toEqual(["mine"]);
  });
  it.each([
    [skill({}), "instructions only"],
    [skill({ advisory: false, acts: ["tool:billing", "tool:splynx"] }), "may propose billing, splynx"],
  ])("badges %#", (s, badge) => expect(skillBadge(s)).toBe(badge));
  it("says what pinning drafted and what is missing", () => {
    expect(pinnedTexts({ order: { id: "so-1" }, not_found: ["tool:splynx"] })).toEqual([
      "Its standing order is a draft: a second person activates it under Autonomy.", "Not connected yet: splynx"]);
    expect(pinnedTexts({ order: null, not_found: [] })).toEqual([]);
  });
  it.each([["123456789", false], ["1234567890", true], ["   12345678   ", false]])("%j can be added: %s", (text, ok) =>
    expect(canAddSkill(text)).toBe(ok));
});
