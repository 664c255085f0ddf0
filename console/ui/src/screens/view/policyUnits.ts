// The policy's values in the unit a person types them in, and back.

export interface PolicySetting {
  key: string;
  label: string;
  help: string;
  kind: string;
  value: unknown;
  choices?: string[];
  display: string;
  changed: boolean;
  sensitive: boolean;
}

type Classes = Record<string, { ticket_after_s: number }>;

/** What the change form's field shows first. */
export function fieldText(setting: PolicySetting): string {
  if (setting.kind === "minutes") return String(Math.round(Number(setting.value) / 60));
  if (setting.kind === "classes") {
    return Object.entries((setting.value ?? {}) as Classes)
      .map(([name, entry]) => `${name}=${Math.round(entry.ticket_after_s / 60)}`)
      .join(", ");
  }
  return String(setting.value ?? "");
}

export const fieldLabel = (kind: string) =>
  ({ minutes: "Minutes", days: "Days", classes: "Class=minutes, …", choice: "Choice" })[kind] ?? "Value";

const finiteNumber = (text: string): number | null => {
  if (!/^\s*\d+(\.\d+)?\s*$/.test(text)) return null;
  const n = Number(text);
  return Number.isFinite(n) && n >= 0 ? n : null;
};

/** The value to send in the field's unit, or the problem to show instead of "Apply". */
export function parseField(kind: string, text: string): { value: unknown } | { problem: string } {
  if (kind === "choice") return text ? { value: text } : { problem: "Choose one." };
  if (kind === "classes") {
    const map: Record<string, number> = {};
    const pairs = text.split(",").map((p) => p.trim()).filter(Boolean);
    if (pairs.length === 0) return { problem: "Give each class and its minutes, as class=minutes." };
    for (const pair of pairs) {
      const [name, minutes, ...rest] = pair.split("=").map((p) => p.trim());
      const n = minutes === undefined ? null : finiteNumber(minutes);
      if (!name || n === null || rest.length) return { problem: `“${pair}” is not a class=minutes pair of a number 0 or more.` };
      map[name] = n;
    }
    return { value: map };
  }
  const n = finiteNumber(text);
  return n === null ? { problem: "Type a number of 0 or more." } : { value: n };
}

/** The panel order with one panel swapped with its neighbour; the ends stay put. */
export function movePanel(order: string[], index: number, by: -1 | 1): string[] {
  const to = index + by;
  if (index < 0 || index >= order.length || to < 0 || to >= order.length) return order;
  const next = [...order];
  [next[index], next[to]] = [next[to], next[index]];
  return next;
}
