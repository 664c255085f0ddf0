// The frame's keyboard shortcuts and when a key press counts as one.
export type Shortcut = "palette-toggle" | "palette-open" | "sidebar" | "assistant";

type Press = { key: string; ctrlKey: boolean; metaKey: boolean; shiftKey: boolean; altKey?: boolean };

export function isApple(platform: string): boolean {
  return /Mac|iPhone|iPad|iPod/i.test(platform);
}

/** The hint for a Ctrl (or Cmd) combination: "⌘K" on Apple systems, "Ctrl+K" elsewhere. */
export function shortcutHint(letter: string, apple: boolean): string {
  return apple ? `⌘${letter}` : `Ctrl+${letter}`;
}

function typingTarget(target: EventTarget | null): boolean {
  const el = target as { tagName?: string; isContentEditable?: boolean; type?: string } | null;
  if (!el || !el.tagName) return false;
  if (el.isContentEditable) return true;
  const tag = el.tagName.toUpperCase();
  return tag === "TEXTAREA" || tag === "INPUT" || tag === "SELECT";
}

/** Which shortcut a key press is; Shift must match exactly, and a plain key in a text field types. */
export function shortcutOf(press: Press, target: EventTarget | null, apple: boolean): Shortcut | null {
  const command = apple ? press.metaKey : press.ctrlKey;
  const other = apple ? press.ctrlKey : press.metaKey;
  if (press.shiftKey || press.altKey || other) return null;
  if (!command) {
    if (typingTarget(target)) return null;
    return press.key === "/" ? "palette-open" : null;
  }
  switch (press.key.toLowerCase()) {
    case "k":
      return "palette-toggle";
    case "b":
      return "sidebar";
    case "j":
      return "assistant";
    default:
      return null;
  }
}
