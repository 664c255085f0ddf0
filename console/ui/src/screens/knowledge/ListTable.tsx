// The list as a table: the name first (a link to its page), then the shown columns, sortable.
import type { ListPrefs } from "./listRules";
import { CellValue } from "./CellValue";
import { thingHref } from "./links";
import { Badge } from "../../shared/widgets/Badge";
import type { ListColumn, ListRow } from "./types";

export type Sort = { attr: string; dir: "asc" | "desc" } | null;

export function ListTable({
  rows, columns, statusAttr, sort, onSort, selected, onSelect, prefs,
}: {
  rows: ListRow[];
  columns: ListColumn[];
  statusAttr: string | undefined;
  sort: Sort;
  onSort: (attr: string) => void;
  selected: string | null;
  onSelect: (row: ListRow) => void;
  prefs: ListPrefs;
}) {
  const order = (attr: string) => {
    const current = sort ?? { attr: "name", dir: "asc" };
    return current.attr === attr ? (current.dir === "asc" ? "ascending" : "descending") : "none";
  };
  const head = (attr: string, label: string, numeric = false) => (
    <th key={attr} scope="col" aria-sort={order(attr)} className={numeric ? "num" : undefined}>
      <button type="button" onClick={() => onSort(attr)}>
        {label}
        <span aria-hidden="true">{order(attr) === "ascending" ? " ▲" : order(attr) === "descending" ? " ▼" : ""}</span>
      </button>
    </th>
  );
  return (
    <table className={`knowledge-table is-${prefs.density}${prefs.wrap ? " is-wrapped" : ""}`}>
      <thead>
        <tr>
          {head("name", "Name")}
          {columns.map((c) => head(c.path, c.label, c.type === "number" || c.type === "money"))}
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.id} onClick={() => onSelect(row)} aria-selected={selected === row.id} data-selected={selected === row.id || undefined}>
            <td>
              <a href={thingHref(row.id)} onClick={(e) => e.stopPropagation()}>
                {row.name}
              </a>
              {row.disputed && (
                <>
                  {" "}
                  <Badge tone="major">tools disagree</Badge>
                </>
              )}
            </td>
            {columns.map((c) => (
              <td key={c.path} className={c.type === "number" || c.type === "money" ? "num" : undefined}>
                <CellValue cell={row.cells[c.path]} column={c} tone={c.path === statusAttr ? row.tone : "neutral"} />
              </td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}
