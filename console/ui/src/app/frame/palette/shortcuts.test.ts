// Which key presses are shortcuts, in and out of text fields, on Apple systems and elsewhere.
import { describe, expect, it } from "vitest";
import { shortcutHint, shortcutOf } from "./shortcuts";

const press = (key: string, mods: { ctrl?: boolean; meta?: boolean; shift?: boolean } = {}) => ({
  key, ctrlKey: !!mods.ctrl, metaKey: !!mods.meta, shiftKey: !!mods.shift, altKey: false,
});
const input = { tagName: "INPUT" } as unknown as EventTarget;
const editable = { tagName: "DIV", isContentEditable: true } as unknown as EventTarget;
const body = { tagName: "BODY" } as unknown as EventTarget;

describe("shortcutOf", () => {
  it.each([
    ["Ctrl+K on the page", press("k", { ctrl: true }), body, false, "palette-toggle"],
    ["Ctrl+K in a text field", press("k", { ctrl: true }), input, false, "palette-toggle"],
    ["Cmd+K on a Mac", press("k", { meta: true }), editable, true, "palette-toggle"],
    ["Ctrl+K on a Mac", press("k", { ctrl: true }), body, true, null],
    ["Meta+K elsewhere", press("k", { meta: true }), body, false, null],
    ["Ctrl+Shift+K", press("K", { ctrl: true, shift: true }), body, false, null],
    ["/ on the page", press("/"), body, false, "palette-open"],
    ["/ in a text field", press("/"), input, false, null],
    ["/ in editable content", press("/"), editable, false, null],
    ["Ctrl+B", press("b", { ctrl: true }), input, false, "sidebar"],
    ["Ctrl+J", press("j", { ctrl: true }), body, false, "assistant"],
    ["plain k", press("k"), body, false, null],
  ])("%s", (_, p, target, apple, expected) => {
    expect(shortcutOf(p, target, apple)).toBe(expected);
  });

  it("hints with the system's modifier", () => {
    expect(shortcutHint("K", true)).toBe("⌘K");
    expect(shortcutHint("K", false)).toBe("Ctrl+K");
  });
});
