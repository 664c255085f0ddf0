import { describe, expect, it } from "vitest";
import { consoleRoute, mapLayout, MAP_HEIGHT, MAP_WIDTH, pulseCounts, splitFocus, stripDays, teachStart, TEACH_START, type PulseItem, type Reading } from "./knowledgeRules";

describe("knowledge rules", () => {
  it.each([
    ["customer:fourways-logistics:sla_tier", { subject: "customer:fourways-logistics", attribute: "sla_tier" }],
    ["cust:1:x y", { subject: "cust:1", attribute: "x y" }],
    ["plain", null],
    [":x", null],
    ["a:", null],
  ])("the focus %j splits into %j", (focus, split) => expect(splitFocus(focus)).toEqual(split));

  it("the strip has seven cells ending on today's local date, even at 23:30 UTC", () => {
    const late = Date.parse("2026-03-10T23:30:00Z"); // already 11 March in Johannesburg
    const days = stripDays(7, late);
    expect(days).toHaveLength(7);
    expect(days[6]).toBe("2026-03-11");
    expect(days[0]).toBe("2026-03-05");
  });

  const item = (kind: string, severity: string): PulseItem =>
    ({ id: `${kind}${severity}`, kind, severity, title: "", says: "", at: "", tools: [], not_known: [], route: "#/pulse" });

  it("counts each filter; needing a person takes attention as well as major", () => {
    const items = [item("signal", "major"), item("contradiction", "attention"), item("held", "info"), item("run", "ok"), item("organ", "attention")];
    expect(pulseCounts(items, 3)).toEqual({ all: 5, needs: 3, truths: 1, unknown: 1, changes: 1, tools: 1 });
  });

  it.each([["#/change/abc", "#/change/abc"], ["https://evil.example/#/x", null], ["javascript:alert(1)", null], ["", null]])(
    "the route %j is followed as %j", (route, followed) => expect(consoleRoute(route)).toBe(followed));

  const model: Reading = { state: "clear", event_type: "communications", probable_cause: "link_up", severity: "major", impact: "none", scope: "port", confidence: 0.6 };
  it("teaching starts from the reading in force, else the model's, else the plain start", () => {
    const applied = { ...model, probable_cause: "fan_failure", state: "raise" as const };
    expect(teachStart(applied, model).probable_cause).toBe("fan_failure");
    expect(teachStart(null, model)).toEqual({ state: "clear", event_type: "communications", probable_cause: "link_up", severity: "major", impact: "none", scope: "port" });
    expect(teachStart(null, null)).toEqual(TEACH_START);
  });

  it("places things on the map; one placed thing gives no map", () => {
    expect(mapLayout({ a: { lat: 1, lon: 2 } })).toBeNull();
    const placed = mapLayout({ a: { lat: -26, lon: 28 }, b: { lat: -25, lon: 29 } })!;
    expect(placed).toEqual([{ id: "a", x: 48, y: MAP_HEIGHT - 48 }, { id: "b", x: MAP_WIDTH - 48, y: 48 }]);
  });

  it.each([
    ["one latitude", { a: { lat: -26, lon: 28 }, b: { lat: -26, lon: 29 } }],
    ["one point", { a: { lat: -26, lon: 28 }, b: { lat: -26, lon: 28 } }],
  ])("things sharing %s sit at the centre on that axis, never NaN", (_, geo) => {
    const placed = mapLayout(geo)!;
    expect(placed.every((p) => Number.isFinite(p.x) && Number.isFinite(p.y))).toBe(true);
    expect(placed.every((p) => p.y === MAP_HEIGHT / 2)).toBe(true);
  });
});
