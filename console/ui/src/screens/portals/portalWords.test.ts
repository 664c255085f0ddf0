import { describe, expect, it } from "vitest";
import { locatorWords, operationsWords, runWords } from "./portalWords";

describe("the portal agent's words", () => {
  it.each([
    [{ role: "button", name: "Log a fault" }, "a button called “Log a fault”"],
    [{ role: "input" }, "an input"],
    [{ test_id: "fault-submit" }, "test id “fault-submit”"],
    [{ css_path_here: "#go", other: 1 }, "css path_here “#go”"],
    [{}, "an unnamed place"],
  ])("locator %j", (locator, words) => {
    expect(locatorWords(locator)).toBe(words);
  });

  it("joins operations with their first underscore as a space", () => {
    expect(operationsWords(["log_fault", "check_status_now"])).toBe("log fault, check status_now");
  });

  it.each([
    [{ at: "", kind: "fault_logged", intent: "log a fault", why: "ticket HM-1" }, "Fault logged · log a fault · ticket HM-1"],
    [{ at: "", kind: "repair_proposed", intent: "log a fault", why: "said above" }, "Repair proposed · log a fault"],
    [{ at: "", kind: "page_moved", intent: null, why: null }, "Page moved"],
  ])("run %j", (run, words) => {
    expect(runWords(run)).toBe(words);
  });
});
