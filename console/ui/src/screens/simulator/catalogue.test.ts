// The simulator's catalogue and lines.
import { describe, expect, it } from "vitest";
import { activeFaults, CATALOGUE, faultWords, outcomeLine } from "./catalogue";

describe("simulator lines", () => {
  it.each([
    ["Cut a backhaul", null, "Cut a backhaul: done"],
    ["Reset", "The simulator is off on this server.", "Reset: The simulator is off on this server."],
    ["Clear flt-1", "No such fault.", "Clear flt-1: No such fault."],
  ])("%s with %j reads %j", (label, failure, line) => expect(outcomeLine(label, failure)).toBe(line));

  it("reads a fault and keeps those not marked inactive", () => {
    expect(faultWords("site_power_loss", "HAT")).toBe("Site power loss · HAT");
    const faults = [{ id: "a", active: true }, { id: "b", active: false }, { id: "c", active: null }, { id: "d" }];
    expect(activeFaults(faults).map((f) => f.id)).toEqual(["a", "c", "d"]);
  });

  it("holds every target the platform knows", () => {
    expect(CATALOGUE.map((f) => f.target)).toEqual(["BH-3", "BH-1", "vela", "HAT", "BH-3", "olv-cen-ptp-b", "BH-4"]);
  });
});
