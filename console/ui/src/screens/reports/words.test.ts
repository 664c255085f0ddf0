// The service report's words and what its downloads take.
import { describe, expect, it } from "vitest";
import { serviceReportFileName } from "../../shared/api/files";
import { applied, creditApplies, incidentLine, supplierLine, targetText } from "./words";

describe("the service report", () => {
  it.each([
    [{ over_target: 0, target_min: null }, false, "–"],
    [{ over_target: 12, target_min: null }, true, "–"],
    [{ over_target: 0, target_min: 60 }, false, "60 min"],
    [{ over_target: 120, target_min: 60 }, true, "60 min"],
  ])("credit badge for %j", (row, credit, target) => {
    expect(creditApplies(row)).toBe(credit);
    expect(targetText(row.target_min)).toBe(target);
  });

  it.each([
    ["7", "  ", { days: 7 }],
    ["30", " Acme ", { days: 30, customer: "Acme" }],
    ["90", "", { days: 90 }],
  ] as const)("period %s with %j applies %j", (period, typed, shown) => expect(applied(period, typed)).toEqual(shown));

  it.each([
    [7, "pdf", "service-report-7d.pdf"],
    [30, "md", "service-report-30d.md"],
    [90, "pdf", "service-report-90d.pdf"],
  ] as const)("downloads of %i days as %s are named %s", (days, extension, name) => expect(serviceReportFileName(days, extension)).toBe(name));

  it("reads suppliers and incidents", () => {
    expect(supplierLine({ supplier: "Kestrel", incidents: 1, median_minutes_to_ack: 42, late: 1, never_acknowledged: 0, channels: [] })).toBe(
      "1 incident · median 42 min to acknowledge",
    );
    expect(supplierLine({ supplier: "S", incidents: 2, median_minutes_to_ack: null, late: 0, never_acknowledged: 2, channels: [] })).toBe(
      "2 incidents · median – min to acknowledge",
    );
    expect(incidentLine({ id: "c", ref: "VOS-1", cause: null, title: "Cullinan lost its fibre", customers: 4, breaches: 1, findings: [] })).toBe(
      "Cullinan lost its fibre · 4 customers · 1 over target",
    );
  });
});
