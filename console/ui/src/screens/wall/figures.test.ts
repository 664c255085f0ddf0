// The wall's figures: cards, the view line, layout, site health and advisory lines.
import { describe, expect, it } from "vitest";
import { advisoryCause, advisoryFacts, batteryLine, canReport, cards, layout, reportBody, siteHealth, viewLine } from "./figures";
import type { Advisory, Overview, PersonalView } from "./types";

const overview = (o: Partial<Overview> = {}): Overview => ({
  now: "2026-03-05T10:00:00Z", open: 0, on_tickets: 0, tracked_internally: 0, customers_affected: 0, sla_customers_affected: 0,
  suppliers_engaged: 0, resolved_24h: 0, restored_watching: 0, models_24h: [], for_people: [], patterns_waiting: 0, activity: [], ...o,
});

const view = (v: Partial<PersonalView> = {}): PersonalView => ({
  personal: true, order: [], density: "comfortable", focus: { sites: [], suppliers: [], sla_first: false }, notes: "", ...v,
});

describe("stat cards", () => {
  it.each([
    [{ open: 0 }, 0, "ok"],
    [{ open: 2, on_tickets: 1, tracked_internally: 1 }, 0, "major"],
    [{ customers_affected: 3, sla_customers_affected: 0 }, 1, "major"],
    [{ customers_affected: 3, sla_customers_affected: 1 }, 1, "critical"],
    [{ customers_affected: 0 }, 1, "ok"],
    [{ suppliers_engaged: 0 }, 2, null],
    [{ suppliers_engaged: 2 }, 2, "info"],
  ] as const)("%o gives card %i the dot %s", (o, card, dot) => expect(cards(overview(o))[card].dot).toBe(dot));

  it("reads the sub-lines and the spend", () => {
    const shown = cards(overview({ open: 2, on_tickets: 1, tracked_internally: 1, models_24h: [{ cost_usd: 0.004, calls: 1 }] }));
    expect(shown[0].sub).toBe("1 on tickets · 1 tracked internally");
    expect([shown[4].value, shown[4].sub]).toEqual(["$0.0040", "1 model call, every one masked"]);
    const none = cards(overview())[4];
    expect([none.value, none.sub]).toEqual(["$0", "0 model calls, every one masked"]);
    expect(cards(overview({ models_24h: [{ cost_usd: 1.5, calls: 3 }, { cost_usd: 0.25, calls: 2 }] }))[4].value).toBe("$1.75");
  });

  it("shows dashes and blank sub-lines before the first overview, but the suppliers' fixed line", () => {
    const before = cards(undefined);
    expect(before.map((c) => c.value)).toEqual(["–", "–", "–", "–", "–"]);
    expect(before.map((c) => c.sub)).toEqual(["", "", "Logged, chased and followed by the Dedurar", "", ""]);
  });
});

describe("personal view", () => {
  it.each([
    [view({ notes: "Pretoria side" }), "Pretoria side"],
    [view({ focus: { sites: ["A", "B"], suppliers: ["Kestrel"], sla_first: false } }), "A, B, Kestrel first"],
    [view({ focus: { sites: [], suppliers: [], sla_first: true } }), "your order · SLA trouble first"],
    [view({ notes: "mine", focus: { sites: ["A"], suppliers: [], sla_first: true } }), "mine · SLA trouble first"],
  ])("%#: %s", (v, line) => expect(viewLine(v)).toBe(line));

  it.each([
    [undefined, ["incidents", "site_health"], ["needs_person", "at_risk", "activity"]],
    [view({ order: [] }), ["incidents", "site_health"], ["needs_person", "at_risk", "activity"]],
    [view({ order: ["activity", "site_health"] }), ["site_health"], ["activity"]],
    [view({ order: ["activity", "map", "incidents", "activity"] }), ["incidents"], ["activity"]],
  ])("%# lays out the panels", (v, left, right) => expect(layout(v)).toEqual({ left, right }));
});

describe("site health", () => {
  const node = (site: string | null, state: string) => ({ id: `${site}:${state}:${Math.random()}`, site, state });

  it("groups nodes without a site as Unplaced", () => {
    expect(siteHealth({ nodes: [node(null, "up"), node(null, "down")], sites: [] }).map((s) => [s.name, s.total])).toEqual([["Unplaced", 2]]);
  });

  it("counts a site of four with one down and one degraded", () => {
    const [site] = siteHealth({ nodes: [node("A", "up"), node("A", "up"), node("A", "down"), node("A", "degraded")], sites: [] });
    expect(site).toMatchObject({ up: 2, total: 4, tone: "critical", words: "1 down · 1 degraded", fill: 50 });
  });

  it("orders by trouble, then by name, and keeps the bar within 2 and 100", () => {
    const sites = siteHealth({
      nodes: [node("Zeta", "degraded"), node("Alpha", "down"), node("Mid", "up"), node("Beta", "down"), node("Beta", "down")],
      sites: [],
    });
    expect(sites.map((s) => s.name)).toEqual(["Beta", "Alpha", "Zeta", "Mid"]);
    expect(sites.map((s) => s.fill)).toEqual([2, 2, 2, 100]);
    expect(sites[3].words).toBe("All answering");
    expect(sites[2].tone).toBe("minor");
  });
});

describe("advisory lines", () => {
  const advisory = (a: Partial<Advisory>): Advisory => ({ key: "k", type: "warning", kind: "flood", title: "T", severity: "Severe", certainty: "Likely", source: "Weather", ...a });

  it("says what a shared fate and a warning may do", () => {
    expect(advisoryCause(advisory({ type: "shared_fate", supplier: "Kestrel", failed: "KST-1", links: ["KST-2", "KST-3"] }))).toBe(
      "Kestrel's fault on KST-1: KST-2, KST-3 ride the same network",
    );
    expect(advisoryCause(advisory({ can_cause: ["a cut", "flooding"] }))).toBe("May cause a cut, flooding");
  });

  it("words a battery that runs out, and an unknown dark time", () => {
    const b = { site: "Cullinan", battery_min: 45, power_off_min: 120, dark_at: "2026-03-05T08:45:00Z", dark_for_min: 75, outage_expected: true };
    expect(batteryLine(b)).toBe("Cullinan: 45m of battery for 2h without power, dark from 05 Mar 10:45 for about 1h 15m");
    expect(batteryLine({ ...b, dark_at: null })).toContain("dark from unknown");
  });

  it.each([
    [{ starts_in_min: 90 }, "starts in 1h 30m ·", ["· from Weather"]],
    [{ starts_in_min: -5 }, null, ["· from Weather"]],
    [{ source: "people", sender: "human:Thandi Mokoena" }, null, ["· from Thandi Mokoena"]],
    [
      { at_risk: { customers: 5, sla_count: 2, redundancy_at_risk: ["KST-4472"] } },
      null,
      ["· 5 customers at risk (2 SLA)", "· standby at risk: KST-4472", "· from Weather"],
    ],
    [{ at_risk: { customers: 1, sla_count: 0, redundancy_at_risk: [] } }, null, ["· 1 customer at risk", "· from Weather"]],
  ])("%o", (a, startsIn, rest) => expect(advisoryFacts(advisory(a))).toEqual({ startsIn, rest }));
});

describe("report", () => {
  const form = { by: " Thandi ", category: 0, what: "trenching ", severity: "Moderate", siteId: "site:a", hours: "" };

  it("sends the label, the category and six hours when the field is empty or not a number", () => {
    expect(reportBody(form)).toEqual({
      by: "Thandi", what: "Construction or roadworks: trenching", category: "Infra", severity: "Moderate", certainty: "Observed",
      site_id: "site:a", hours: 6,
    });
    expect(reportBody({ ...form, hours: "abc" }).hours).toBe(6);
    expect(reportBody({ ...form, hours: "12", category: 3 })).toMatchObject({ hours: 12, category: "Met", what: "Flood or storm: trenching" });
  });

  it.each([
    [{}, true],
    [{ what: " ab " }, false],
    [{ by: "  " }, false],
    [{ siteId: "" }, false],
  ])("%o can be reported: %s", (change, ok) => expect(canReport({ ...form, ...change })).toBe(ok));
});
