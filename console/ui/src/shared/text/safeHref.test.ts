// Only web pages pass as links.
import { describe, expect, it } from "vitest";
import { safeHref } from "./safeHref";

describe("safeHref", () => {
  it.each([
    ["https://news.example/a?b=1", "https://news.example/a?b=1"],
    ["http://news.example", "http://news.example/"],
    ["javascript:alert(1)", null],
    ["JaVaScRiPt:alert(1)", null],
    ["data:text/html,hi", null],
    ["//news.example/a", null],
    ["not a url", null],
    ["", null],
    [null, null],
  ])("%s", (url, href) => expect(safeHref(url)).toBe(href));
});
