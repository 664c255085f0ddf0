// The incident vocabulary and the desk's arithmetic.
import { describe, expect, it } from "vitest";
import { draftText, hoverCardPlacement, pathLayout, supplierProgress, timelineSpan } from "./desk";
import type { PathHop } from "./types";
import { verdictThanks } from "./verdict";
import { confidenceBadge, headline, impactWords, incidentTone, phaseWords } from "./words";

describe("incident tone", () => {
  it.each([
    [{ phase: "restored", sla_customers: 3, customers_seen: 3 }, "ok"],
    [{ phase: "tracked", sla_customers: 2, customers_seen: 0 }, "tracked"],
    [{ phase: "investigating", sla_customers: 0, customers_seen: 3, root_cause: { name: "x", statement: null, incident_type: "outage" } }, "critical"],
    [{ phase: "investigating", sla_customers: 0, customers_seen: 0, root_cause: { name: "x", statement: null, incident_type: "outage" } }, "major"],
    [{ phase: "open", sla_customers: 1, customers_seen: 0 }, "critical"],
  ])("%o is %s", (c, tone) => expect(incidentTone(c)).toBe(tone));

  it("reads unknown phases as Detecting, and names the headline", () => {
    expect(phaseWords("supplier_engaged").label).toBe("Detecting");
    expect(headline({ title: "T", root_cause: { name: "fibre_cut", statement: null, incident_type: "communicationsAlarm" } })).toBe(
      "fibre_cut · CommunicationsAlarm",
    );
    expect(headline({ title: "T" })).toBe("T");
    expect(impactWords("unavailable", false)).toEqual({ label: "Cleared", tone: "ok" });
  });
});

const hop = (kind: string, name = kind): PathHop => ({ kind, name, site: null, state: "up", role: "path", events: 0 });

describe("fault path layout", () => {
  it.each([
    [["device", "device", "link", "impact"], ["card", "connector:empty", "card", "connector:link", "impact"]],
    [["link", "device"], ["connector:link", "card"]],
    [["device", "link", "link", "device"], ["card", "connector:link", "connector:link", "card"]],
    [[], []],
  ])("%o", (kinds, elements) => {
    const laid = pathLayout(kinds.map((k) => hop(k)));
    expect(laid.map((e) => (e.type === "connector" ? `connector:${e.hop ? "link" : "empty"}` : e.type))).toEqual(elements);
  });
});

describe("supplier progress", () => {
  it.each([
    ["logged", 1, false],
    ["acknowledged", 2, false],
    ["in_progress", 3, false],
    ["resolved", 4, true],
    ["closed", 4, true],
    ["lost_in_post", 1, false],
  ])("%s", (state, reached, done) => expect(supplierProgress({ state })).toEqual({ reached, done }));
});

describe("timeline span", () => {
  it("spans at least a minute and starts at the earliest start", () => {
    const opened = "2026-03-05T10:00:00Z";
    expect(timelineSpan(opened, [{ at: opened, since: null }])).toEqual({ start: Date.parse(opened), end: Date.parse(opened) + 60_000 });
    const span = timelineSpan(opened, [{ at: "2026-03-05T10:30:00Z", since: "2026-03-05T09:50:00Z" }]);
    expect([span.start, span.end]).toEqual([Date.parse("2026-03-05T09:50:00Z"), Date.parse("2026-03-05T10:30:00Z")]);
  });
});

describe("timeline hover card", () => {
  it.each([
    [130, 17, 100, { left: "13.00%", top: "17.00%", side: "right" }],
    [600, 51, 200, { left: "60.00%", top: "25.50%", side: "right" }],
    [601, 51, 200, { left: "60.10%", top: "25.50%", side: "left" }],
    [990, 85, 170, { left: "99.00%", top: "50.00%", side: "left" }],
  ])("a mark at %d, %d of a chart %d tall", (x, y, height, placement) => expect(hoverCardPlacement(x, y, height)).toEqual(placement));
});

describe("draft text", () => {
  it.each([
    [{ output: { message: "Hi" }, input: { text: "no" } }, "Hi"],
    [{ output: { message: " ", subject: "Subject" }, input: {} }, "Subject"],
    [{ output: { draft: { body: "Inner" } }, input: {} }, "Inner"],
    [{ output: {}, input: { body: "From input" } }, "From input"],
    [{ output: {}, input: {} }, ""],
  ])("%o", (draft, text) => expect(draftText(draft)).toBe(text));
});

describe("verdict thanks and briefing confidence", () => {
  it.each([
    [{ learned: true, calls_judged: true }, "Thank you: it will use what you said next time."],
    [{ learned: false, calls_judged: true }, "Thank you: noted against the model that did it."],
    [{}, "Thank you: noted."],
  ])("%o", (answer, text) => expect(verdictThanks(answer)).toBe(text));

  it.each([
    [null, null],
    [{ confidence: null, confirmed: false }, null],
    [{ confidence: 0, confirmed: false }, { text: "0% not confirmed", confirmed: false }],
    [{ confidence: 0.86, confirmed: true }, { text: "86% confirmed", confirmed: true }],
  ])("%o", (cause, badge) => expect(confidenceBadge(cause)).toEqual(badge));
});
