import { describe, expect, it } from "vitest";
import { safeHref } from "./safeHref";

describe("safeHref", () => {
  it.each([
    ["https://example.net/a?b=1", "https://example.net/a?b=1"],
    ["http://10.0.0.1/", "http://10.0.0.1/"],
    ["mailto:noc@isp.example", "mailto:noc@isp.example"],
    ["/files/abc", "/files/abc"],
    ["#/thing/site%3Aa", "#/thing/site%3Aa"],
    [" https://example.net ", "https://example.net/"],
    ["javascript:alert(1)", null],
    ["java\tscript:alert(1)", null],
    ["java\nscript:alert(1)", null],
    ["JAVASCRIPT:alert(1)", null],
    ["data:text/html,<script>1</script>", null],
    ["vbscript:x", null],
    ["//evil.example/x", null],
    ["/\\evil.example", null],
    ["file:///etc/passwd", null],
    ["relative/path", null],
    ["not a url", null],
    ["", null],
    [null, null],
  ])("%j gives %j", (raw, expected) => {
    expect(safeHref(raw)).toBe(expected);
  });
});
