import { describe, expect, it } from "vitest";
import {
  actionArgs, boardGroups, displayValue, filterParam, filterWords, missingFields, readPrefs, shownColumns, viewId,
} from "./listRules";
import type { FormField, ListColumn, ListRow } from "./types";

const columns: ListColumn[] = [
  { path: "status", label: "Status", type: "status", priority: 0 },
  { path: "sla_tier", label: "Service level", type: "text", priority: 0 },
  { path: "open_cases", label: "Open cases", type: "number", priority: 1 },
];

describe("view ids", () => {
  it.each([
    ["Past due accounts!", "past-due-accounts"],
    ["  Kyalami / North  ", "kyalami-north"],
    ["Émile's 2nd list", "mile-s-2nd-list"],
    ["!!!", ""],
    ["a".repeat(59) + " b", "a".repeat(59)],
  ])("%j gives %j", (name, id) => expect(viewId(name)).toBe(id));
});

describe("filters", () => {
  it.each([
    [{ attr: "sla_tier", op: "set", value: "x" }, "sla_tier:set:", "Service level is set"],
    [{ attr: "address", op: "=", value: "fe80::1" }, "address:=:fe80::1", "address = fe80::1"],
    [{ attr: "past_due", op: "!=", value: "0" }, "past_due:!=:0", "past due ≠ 0"],
    [{ attr: "status", op: "unset", value: "" }, "status:unset:", "Status is not set"],
  ] as const)("%j", (f, param, words) => {
    expect(filterParam(f)).toBe(param);
    expect(filterWords(f, columns)).toBe(words);
  });
});

describe("columns", () => {
  it("shows the priority-0 columns by default, the preferred ones in order, unknown ones as text", () => {
    expect(shownColumns(columns, null).map((c) => c.path)).toEqual(["status", "sla_tier"]);
    expect(shownColumns(columns, ["open_cases", "gone_column"])).toEqual([
      columns[2],
      { path: "gone_column", label: "gone_column", type: "text", priority: 0 },
    ]);
  });
});

const row = (id: string, value: unknown, tone = "ok"): ListRow =>
  ({ id, name: id, tone, disputed: false, cells: { status: { value }, site: { value } } }) as ListRow;

describe("board groups", () => {
  it("orders by size with the empty group last, toned by the status column's first row", () => {
    const rows = [row("a", null), row("b", null), row("c", null), row("d", "up"), row("e", "down", "major"), row("f", "down")];
    const groups = boardGroups(rows, "status", "status");
    expect(groups.map((g) => [g.value, g.rows.length, g.tone])).toEqual([["down", 2, "major"], ["up", 1, "ok"], ["–", 3, "ok"]]);
    expect(boardGroups(rows, "site", "status").every((g) => g.tone === null)).toBe(true);
  });
});

describe("value display", () => {
  it.each([
    [null, "text", "–"],
    ["", "text", "–"],
    [true, "text", "yes"],
    [false, "text", "no"],
    [1234567, "number", new Intl.NumberFormat("en-ZA").format(1234567)],
    [{ a: 1 }, "text", '{"a":1}'],
    ["fibre", "text", "fibre"],
  ] as const)("%j (%s) reads %j", (value, type, text) => expect(displayValue(value, type)).toBe(text));

  it("shows times as day, month and time", () => {
    expect(displayValue("2026-01-31T08:00:00Z", "time")).toMatch(/31 Jan.*10:00/);
  });
});

describe("action arguments", () => {
  const form: FormField[] = [
    { name: "burst", label: "Burst", type: "number" },
    { name: "note", label: "Note", type: "text", required: true },
    { name: "plan", label: "Plan", type: "choice", required: true },
  ];
  it.each([
    ["50", 50],
    [" 2.5 ", 2.5],
    ["-3", -3],
    ["1e999", "1e999"],
    ["0x10", "0x10"],
    ["1e3", 1000],
    ["Infinity", "Infinity"],
    ["12abc", "12abc"],
  ])("a number field holding %j sends %j", (text, sent) => {
    expect(actionArgs(form, { burst: text, note: "  hi " })).toEqual({ burst: sent, note: "hi" });
  });
  it("leaves empty fields out and names the required ones still missing", () => {
    expect(actionArgs(form, { burst: " ", note: "" })).toEqual({});
    expect(missingFields(form, { note: " " })).toEqual(["Note", "Plan"]);
    expect(actionArgs(form, { note: "10" })).toEqual({ note: "10" });
  });
});

describe("list preferences", () => {
  it.each([
    [null, "comfortable", { columns: null, size: 25, density: "comfortable", wrap: false }],
    ["not json", "compact", { columns: null, size: 25, density: "compact", wrap: false }],
    ['{"size": 30, "wrap": true}', null, { columns: null, size: 25, density: "comfortable", wrap: false }],
    ['{"size": 50, "columns": ["plan"], "density": "compact", "wrap": true}', null,
      { columns: ["plan"], size: 50, density: "compact", wrap: true }],
    ['{"columns": "plan"}', null, { columns: null, size: 25, density: "comfortable", wrap: false }],
    ["[1]", null, { columns: null, size: 25, density: "comfortable", wrap: false }],
  ])("%j gives the right preferences", (text, density, prefs) => expect(readPrefs(text, density)).toEqual(prefs));
});
