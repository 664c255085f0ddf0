import { describe, expect, it } from "vitest";
import { checkedReturn } from "./returnAddress";

describe("an AI app's return address", () => {
  it.each([
    ["  JaVa\tScRiPt:alert(1)", "https://claude.ai", null],
    ["java\nscript:alert(1)", "https://claude.ai", null],
    ["data:text/html,hi", "data:", null],
    ["BLOB:https://claude.ai/x", "https://claude.ai", null],
    ["not a url", "https://claude.ai", null],
    ["https://evil.example/cb?code=1", "https://claude.ai", null],
    ["http://claude.ai/cb?code=1", "https://claude.ai", null],
    ["https://claude.ai/api/cb?code=1&state=s", "https://claude.ai", "https://claude.ai/api/cb?code=1&state=s"],
    ["  vscode://anthropic.claude/cb?code=1", "vscode://anthropic.claude", "vscode://anthropic.claude/cb?code=1"],
  ])("%j promised as %j goes to %j", (redirect, promised, expected) => expect(checkedReturn(redirect, promised)).toBe(expected));
});
