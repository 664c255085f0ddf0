// How a space table sorts a column: numbers as numbers, everything else as text, blanks last.
export type Cell = string | number | null | undefined;

const isBlank = (value: Cell) => value === null || value === undefined || (typeof value === "string" && value.trim() === "");

function asNumber(value: Cell): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  const text = (value ?? "").trim();
  if (!/^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i.test(text)) return null;
  return Number(text);
}

const collator = new Intl.Collator("en-ZA", { numeric: true, sensitivity: "base" });

/** Ascending order of two cells; blanks sort after everything, in either direction of the caller. */
export function compareCells(a: Cell, b: Cell): number {
  if (isBlank(a) || isBlank(b)) return isBlank(a) === isBlank(b) ? 0 : isBlank(a) ? 1 : -1;
  const x = asNumber(a);
  const y = asNumber(b);
  if (x !== null && y !== null) return x - y;
  return collator.compare(String(a), String(b));
}

/** Rows sorted by one column; blanks stay at the end when descending too. */
export function sortRows<Row>(rows: Row[], value: (row: Row) => Cell, dir: "asc" | "desc"): Row[] {
  const sign = dir === "asc" ? 1 : -1;
  return rows
    .map((row, index) => ({ row, index, cell: value(row) }))
    .sort((p, q) => {
      if (isBlank(p.cell) !== isBlank(q.cell)) return isBlank(p.cell) ? 1 : -1;
      return sign * compareCells(p.cell, q.cell) || p.index - q.index;
    })
    .map((entry) => entry.row);
}
