import { describe, expect, it } from "vitest";
import { pluralCount } from "../../shared/text/format";
import {
  bySeverity, containHours, matchesFinding, securityHeadline, securityHealth, severityTone, stands,
} from "./securityWords";
import type { Finding, SecurityOverview } from "./types";

const view = (counts: Partial<SecurityOverview["counts"]>) => ({
  counts: { open_cases: 0, open_findings: 0, serious: 0, weak_spots: 0, weak_spots_high: 0, in_force: 0, waiting: 0, tools: 0,
    devices_checked: 0, devices_clean: 0, ...counts },
}) as SecurityOverview;

describe("the security headline and health", () => {
  it.each([
    [{ waiting: 1, serious: 2 }, "1 containment waiting for a person", "Needs you"],
    [{ waiting: 3 }, "3 containments waiting for a person", "Needs you"],
    [{ serious: 1, open_findings: 4 }, "1 serious finding open", "Needs you"],
    [{ serious: 2 }, "2 serious findings open", "Needs you"],
    [{ weak_spots_high: 1, weak_spots: 3 }, "1 serious weak spot in the devices’ set-up", "Needs you"],
    [{ weak_spots_high: 2 }, "2 serious weak spots in the devices’ set-up", "Needs you"],
    [{ open_findings: 1 }, "1 finding open, none serious", "Being looked at"],
    [{ open_findings: 5 }, "5 findings open, none serious", "Being looked at"],
    [{ weak_spots: 2, devices_checked: 3 }, "Nothing open", "Being looked at"],
    [{ tools: 1 }, "Nothing open", "All good"],
    [{ devices_checked: 2 }, "Nothing open", "All good"],
    [{}, "No security tool is connected yet", "All good"],
  ])("%j reads %j", (counts, headline, health) => {
    expect(securityHeadline(view(counts))).toBe(headline);
    expect(securityHealth(view(counts)).label).toBe(health);
  });
});

describe("severities", () => {
  it("sort in their order, anything else last", () =>
    expect(bySeverity(["low", "weird", "fatal", "unknown", "high", "informational", "critical", "medium"].map((severity) => ({ severity })))
      .map((r) => r.severity)).toEqual(["fatal", "critical", "high", "medium", "low", "informational", "unknown", "weird"]));
  it.each([["fatal", "critical"], ["critical", "critical"], ["high", "major"], ["medium", "minor"], ["low", "neutral"],
    ["informational", "neutral"], ["unknown", "neutral"], ["", "neutral"]])("%s is %s", (s, tone) => expect(severityTone(s)).toBe(tone));
});

describe("the hours field", () => {
  it.each([["abc", 24], ["", 24], [" ", 24], ["0", 1], ["7.6", 8], ["100", 24], ["-3", 1], ["12", 12]])(
    "%j sends %s", (typed, hours) => expect(containHours(typed, 24)).toBe(hours));
  it("sends the rules' hours, whatever they are, for a non-number", () => expect(containHours("abc", 6)).toBe(6));
});

describe("a containment in force", () => {
  const now = Date.parse("2026-01-01T10:00:00Z");
  it.each([
    ["2026-01-01T13:30:00Z", "in force, ends in 3h 30m"],
    ["2026-01-01T10:00:00Z", "in force, ends now"],
    ["2026-01-01T09:00:00Z", "in force, ends now"],
  ])("ending %s reads %j", (ends_at, words) => expect(stands({ state: "in force", says: "In force", ends_at }, now)).toBe(words));
  it("reads its own words otherwise", () => expect(stands({ state: "waiting", says: "Waiting for a person", ends_at: null }, now))
    .toBe("Waiting for a person"));
});

describe("the findings filters", () => {
  const f = (over: Partial<Finding>): Finding => ({
    finding_id: "f", case_id: null, title: "Port scan", severity: "high", open: true, status: "New", source_address: "45.1.2.3",
    source_is: "outside", target_address: "10.0.0.2", device: { id: "d", name: "isando-core-2" }, tool: "Managed SOC",
    first_seen: "", last_said: "", ...over,
  });
  it.each([
    [f({}), "", true, "", true],
    [f({ open: false }), "", true, "", false],
    [f({ open: false }), "", false, "", true],
    [f({}), "", false, "critical", false],
    [f({}), "45.1", false, "", true],
    [f({}), "CORE-2", false, "", true],
    [f({}), "soc", false, "", true],
    [f({}), "10.0.0.2", false, "", true],
    [f({ device: null }), "isando", false, "", false],
  ])("%#", (finding, text, onlyOpen, severity, shown) => expect(matchesFinding(finding, text, onlyOpen, severity)).toBe(shown));
  it("counts in its own words", () => expect(pluralCount(1, "containment")).toBe("1 containment"));
});
