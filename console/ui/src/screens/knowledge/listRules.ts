// The rules of a list that hold without a screen: view ids, filters, columns, board groups,
// value display, action arguments and the per-kind preferences.
import { LOCALE } from "../../shared/text/format";
import { dateTime } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";
import type { FormField, ListColumn, ListRow, Operator, Rows, ViewFilter } from "./types";

const DASH = "–";

/** A view's id from its name: lower case, runs of other characters as "-", trimmed, at most 60. */
export function viewId(name: string): string {
  return name.toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-+|-+$/g, "").slice(0, 60).replace(/-+$/, "");
}

export const OPERATORS: { op: Operator; words: string }[] = [
  { op: "=", words: "=" },
  { op: "!=", words: "≠" },
  { op: "contains", words: "contains" },
  { op: ">", words: ">" },
  { op: "<", words: "<" },
  { op: "set", words: "is set" },
  { op: "unset", words: "is not set" },
];

export const takesValue = (op: Operator) => op !== "set" && op !== "unset";

/** The filter as the rows query sends it: the value after the second colon, empty when it takes none. */
export const filterParam = (f: ViewFilter) => `${f.attr}:${f.op}:${takesValue(f.op) ? f.value : ""}`;

/** "Service level is set", "Past due > 0": the column's label (or the attribute spaced) and the operator's words. */
export function filterWords(f: ViewFilter, columns: ListColumn[]): string {
  const label = columns.find((c) => c.path === f.attr)?.label ?? f.attr.replace(/_/g, " ");
  const words = OPERATORS.find((o) => o.op === f.op)?.words ?? f.op;
  return takesValue(f.op) ? `${label} ${words} ${f.value}` : `${label} ${words}`;
}

/** The columns shown: the preferences' paths in order (unknown ones as plain text), else priority 0. */
export function shownColumns(columns: ListColumn[], preferred: string[] | null | undefined): ListColumn[] {
  if (!preferred?.length) return columns.filter((c) => c.priority === 0);
  return preferred.map((path) => columns.find((c) => c.path === path) ?? { path, label: path, type: "text", priority: 0 });
}

const grouped = new Intl.NumberFormat(LOCALE);

/** How a cell's value reads: "–" for none, grouped numbers, yes and no, JSON for objects, day and time. */
export function displayValue(value: unknown, type: ListColumn["type"] = "text"): string {
  if (value === null || value === undefined || value === "") return DASH;
  if (typeof value === "boolean") return value ? "yes" : "no";
  if (typeof value === "number") return Number.isFinite(value) ? grouped.format(value) : String(value);
  if (typeof value === "object") return JSON.stringify(value);
  if (type === "time") return dateTime(String(value)) || String(value);
  return String(value);
}

export type BoardGroup = { value: string; tone: Tone | null; rows: ListRow[] };

/** The column a board groups by: the chosen one, the kind's status, the first status column, the first column. */
export function groupColumn(view: Rows["view"], chosen: string | undefined, shown: ListColumn[]): string | undefined {
  if (chosen) return chosen;
  if (view.status) return view.status.attr;
  return view.columns.find((c) => c.type === "status")?.path ?? shown[0]?.path ?? view.columns[0]?.path;
}

/** Rows by their value of the column, largest group first, the empty group ("–") last whatever its size. */
export function boardGroups(rows: ListRow[], path: string | undefined, statusAttr: string | undefined): BoardGroup[] {
  const groups = new Map<string, ListRow[]>();
  for (const row of rows) {
    const value = path ? displayValue(row.cells[path]?.value) : DASH;
    groups.set(value, [...(groups.get(value) ?? []), row]);
  }
  const ordered = [...groups.entries()]
    .filter(([value]) => value !== DASH)
    .sort((a, b) => b[1].length - a[1].length);
  const empty = groups.get(DASH);
  if (empty) ordered.push([DASH, empty]);
  return ordered.map(([value, members]) => ({
    value,
    tone: path && path === statusAttr ? members[0].tone : null,
    rows: members,
  }));
}

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;

/** The arguments a preview is sent: non-empty fields, numbers converted only when finite and decimal. */
export function actionArgs(form: FormField[], values: Record<string, string>): Record<string, string | number> {
  const args: Record<string, string | number> = {};
  for (const field of form) {
    const text = (values[field.name] ?? "").trim();
    if (!text) continue;
    const number = Number(text);
    args[field.name] = field.type === "number" && DECIMAL.test(text) && Number.isFinite(number) ? number : text;
  }
  return args;
}

/** The required fields still empty, by label. */
export function missingFields(form: FormField[], values: Record<string, string>): string[] {
  return form.filter((f) => f.required && !(values[f.name] ?? "").trim()).map((f) => f.label);
}

export type ListPrefs = { columns: string[] | null; size: 10 | 25 | 50 | 100; density: "comfortable" | "compact"; wrap: boolean };

const SIZES = [10, 25, 50, 100] as const;

/** The stored preferences of a kind; anything unreadable gives the defaults. */
export function readPrefs(text: string | null, globalDensity: string | null): ListPrefs {
  const defaults: ListPrefs = {
    columns: null,
    size: 25,
    density: globalDensity === "compact" ? "compact" : "comfortable",
    wrap: false,
  };
  if (!text) return defaults;
  try {
    const stored = JSON.parse(text) as Partial<ListPrefs>;
    if (!stored || typeof stored !== "object") return defaults;
    const columns = Array.isArray(stored.columns) && stored.columns.every((c) => typeof c === "string") ? stored.columns : null;
    if (stored.size !== undefined && !SIZES.includes(stored.size as (typeof SIZES)[number])) return defaults;
    return {
      columns,
      size: (stored.size as ListPrefs["size"]) ?? 25,
      density: stored.density === "compact" || stored.density === "comfortable" ? stored.density : defaults.density,
      wrap: stored.wrap === true,
    };
  } catch {
    return defaults;
  }
}

export const prefsKey = (kind: string) => `vostrelane.list.${kind}`;

/** The dot of a preview's risk: ok for low, minor for medium, critical otherwise. */
export const riskTone = (risk: string): Tone => (risk === "low" ? "ok" : risk === "medium" ? "minor" : "critical");

/** "burst mbps: 50; plan: Business fibre 200". */
export const argsWords = (args: Record<string, unknown>) =>
  Object.entries(args).map(([name, value]) => `${name.replace(/_/g, " ")}: ${displayValue(value)}`).join("; ");
