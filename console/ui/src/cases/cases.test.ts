// Minutes, case status words and work-item openers.
import { describe, expect, it } from "vitest";
import { caseDestination } from "./CaseRouter";
import { minutesText } from "./minutes";
import { caseStatus, opener } from "./words";

describe("minutes", () => {
  it.each([
    [null, "not recorded"],
    [0.5, "under a minute"],
    [119.6, "120 min"],
    [125, "2 h 5 min"],
    [179.7, "3 h 0 min"],
    [120, "2 h 0 min"],
  ])("%s reads %s", (minutes, text) => expect(minutesText(minutes)).toBe(text));
});

describe("case words", () => {
  it.each([
    ["open", "Open", "minor"],
    ["investigating", "Being worked", "minor"],
    ["resolved", "Resolved", "ok"],
  ])("%s", (status, label, tone) => expect(caseStatus(status)).toEqual({ label, tone }));

  it.each([
    ["agent:worker", "the worker"],
    ["agent:night", "the worker"],
    ["human:Thandi Mokoena", "Thandi Mokoena"],
    [null, "someone"],
  ])("%s opened it: %s", (principal, name) => expect(opener(principal)).toBe(name));
});

describe("where a case opens", () => {
  it.each([
    [null, "#/incidents/c%201"],
    ["network", "#/incidents/c%201"],
    ["security", "#/space/security/cases/c%201"],
    ["business", "#/space/business"],
    ["cloud", "#/space/cloud"],
    ["work", null],
  ])("a case of %s opens %s", (space, href) => expect(caseDestination(space, "c 1")).toBe(href));
});
