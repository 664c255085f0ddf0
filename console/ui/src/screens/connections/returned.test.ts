import { describe, expect, it } from "vitest";
import { knownReturn, readReturn, withoutReturn } from "./returned";

describe("the return from an app's sign-in", () => {
  it.each([
    ["#/connections?connected=crm", { connected: "crm" }, "#/connections"],
    ["#/connections?problem=denied&x=1", { problem: "denied" }, "#/connections?x=1"],
    ["#/connections", {}, "#/connections"],
    [`#/connections?problem=${"p".repeat(300)}`, { problem: "p".repeat(200) }, "#/connections"],
    ["#/connections?problem=%3Cb%3Ehi%3C%2Fb%3E", { problem: "<b>hi</b>" }, "#/connections"],
  ])("%s", (hash, returned, cleaned) => {
    expect(readReturn(hash)).toEqual(returned);
    expect(withoutReturn(hash)).toBe(cleaned);
  });
  it("names only a known app", () => {
    expect(knownReturn({ connected: "evil" }, ["crm"])).toEqual({ problem: undefined });
    expect(knownReturn({ connected: "crm" }, ["crm"])).toEqual({ connected: "crm" });
  });
});
