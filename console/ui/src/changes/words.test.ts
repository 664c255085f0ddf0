// The change vocabulary: status words, the risky rule, principals, the deck's order and its facts.
import { describe, expect, it } from "vitest";
import { deckFacts } from "./facts";
import { deckOrder } from "./order";
import { aChange } from "./testing";
import type { Change } from "./types";
import { cleanPrincipals, isRisky, statusWords } from "./words";

describe("status words", () => {
  it.each([
    ["committed", "c1", "Fixed and confirmed", "ok"],
    ["committed", null, "Done", "ok"],
    ["needs_human", null, "Needs a person", "critical"],
    ["drafted", null, "Recorded only (draft mode)", "tracked"],
    ["half_done_now", null, "half done now", "neutral"],
  ])("%s (case %s) reads %s", (status, caseId, label, tone) => {
    expect(statusWords(status, caseId)).toEqual({ label, tone });
  });
});

describe("isRisky", () => {
  it.each([
    [{ reversibility: "R3", risk: { class: "low" } }, {}, true],
    [{ reversibility: "R1", risk: { class: "critical" } }, {}, true],
    [{ reversibility: "R2", risk: { class: "high" } }, {}, false],
    [{ reversibility: null, risk: { class: "medium" } }, {}, false],
    [{ reversibility: "R1", risk: { class: "low" }, steps: [{ pivot: true }] }, {}, false],
    [{ reversibility: "R1", risk: { class: "low" }, steps: [{ pivot: true }] }, { pivots: true }, true],
  ])("%o %o is %s", (change, counting, risky) => {
    expect(isRisky(change as Pick<Change, "reversibility" | "risk">, counting)).toBe(risky);
  });
});

describe("principal clean-up", () => {
  it.each([
    ["Asked by agent:night_shift", "Asked by the night shift agent"],
    ["human:Thandi Mokoena approved", "Thandi Mokoena approved"],
    ["agent:vivad-core and agent:x", "the vivad core agent and the x agent"],
    ["", ""],
  ])("%s", (text, clean) => expect(cleanPrincipals(text)).toBe(clean));
});

describe("deck order", () => {
  it("puts what needs a person first, then waiting changes newest first, then the rest", () => {
    const changes = [
      aChange({ change_id: "old-proposed", status: "proposed", planned_at: "2026-03-05T09:00:00Z" }),
      aChange({ change_id: "done", status: "committed", planned_at: "2026-03-05T12:00:00Z" }),
      aChange({ change_id: "new-proposed", status: "proposed", planned_at: "2026-03-05T11:00:00Z" }),
      aChange({ change_id: "person", status: "needs_human", planned_at: "2026-03-01T00:00:00Z" }),
      aChange({ change_id: "second", status: "awaiting_approval", planned_at: "2026-03-06T00:00:00Z" }),
      aChange({ change_id: "moving", status: "compensating", planned_at: "2026-03-01T00:00:00Z" }),
      aChange({ change_id: "unknown", status: "paused", planned_at: "2026-03-07T00:00:00Z" }),
    ];
    expect(deckOrder(changes).map((c) => c.change_id)).toEqual([
      "person", "new-proposed", "old-proposed", "second", "moving", "unknown", "done",
    ]);
  });
});

describe("deck facts", () => {
  const now = Date.parse("2026-03-05T12:00:00Z");
  it.each([
    [{}, ["not part of a case", "proposed 05 Mar, 12:00 · 2h ago"]],
    [{ request: { by: "human:Sipho", said: null } }, ["asked by Sipho", "proposed 05 Mar, 12:00 · 2h ago"]],
    [{ case_title: "Request by Sipho", diagnosis: "Requested by Sipho" }, ["proposed 05 Mar, 12:00 · 2h ago"]],
    [
      { case_title: "Sector down", approvals: [{ by: "inlay:auto" }, { by: "human:Thandi" }], rejections: [{ why: "No." }] },
      ["Sector down", "proposed 05 Mar, 12:00 · 2h ago", "approved by automatic, Thandi", "rejected: No."],
    ],
    [
      { waits_for: [{ change_id: "a", says: ["Move it"], status: "proposed" }, { change_id: "b", says: [], status: "applying" },
                    { change_id: "c", says: ["Done one"], status: "committed" }], result: "Held." },
      ["not part of a case", "proposed 05 Mar, 12:00 · 2h ago", "waits for “Move it” (waiting for approval), “another change” (applying)", "Held."],
    ],
  ])("%o", (over, facts) => {
    expect(deckFacts(aChange(over as Partial<Change>), now)).toEqual(facts);
  });
});
