// @vitest-environment happy-dom
// Preferences: defaults for missing or unknown values, the root element, announcements.
import { afterEach, describe, expect, it } from "vitest";
import { readList, readPreference, writePreference } from "./store";

afterEach(() => localStorage.clear());

describe("preferences", () => {
  it.each([
    ["theme", null, "dark"],
    ["theme", "sepia", "dark"],
    ["theme", "light", "light"],
    ["density", "tiny", "comfortable"],
    ["experience", "simple", "simple"],
    ["lens", null, "operator"],
    ["sidebar", "rail", "rail"],
  ] as const)("%s stored as %s reads %s", (name, stored, expected) => {
    if (stored !== null) localStorage.setItem(`vostrelane.${name}`, stored);
    expect(readPreference(name)).toBe(expected);
  });

  it("stores, sets the root element and announces", () => {
    const heard: string[] = [];
    const listener = (e: Event) => heard.push((e as CustomEvent).detail);
    window.addEventListener("vostrelane:density", listener);
    writePreference("density", "compact");
    writePreference("theme", "light");
    window.removeEventListener("vostrelane:density", listener);
    expect(localStorage.getItem("vostrelane.density")).toBe("compact");
    expect(document.documentElement.dataset.density).toBe("compact");
    expect(document.documentElement.dataset.theme).toBe("light");
    expect(heard).toEqual(["compact"]);
  });

  it.each([
    ['["#/home", 3, "#/cases"]', ["#/home", "#/cases"]],
    ["{not json", []],
    ['{"a": 1}', []],
  ])("reads the list %s", (stored, expected) => {
    localStorage.setItem("vostrelane.pinned", stored);
    expect(readList("vostrelane.pinned")).toEqual(expected);
  });
});
