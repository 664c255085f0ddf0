// A table whose columns sort on a click, announcing the order with aria-sort.
import type { ReactNode } from "react";

export interface Column<Row> {
  key: string;
  label: string;
  render: (row: Row) => ReactNode;
  sortable?: boolean;
}

export interface SortOrder {
  key: string;
  dir: "asc" | "desc";
}

export function nextSort(current: SortOrder | null, key: string): SortOrder {
  return current?.key === key && current.dir === "asc" ? { key, dir: "desc" } : { key, dir: "asc" };
}

export function SortableTable<Row>({
  columns,
  rows,
  rowKey,
  sort,
  onSort,
}: {
  columns: Column<Row>[];
  rows: Row[];
  rowKey: (row: Row) => string;
  sort: SortOrder | null;
  onSort: (sort: SortOrder) => void;
}) {
  return (
    <table className="sortable-table">
      <thead>
        <tr>
          {columns.map((column) => {
            const order = sort?.key === column.key ? (sort.dir === "asc" ? "ascending" : "descending") : "none";
            return (
              <th key={column.key} scope="col" aria-sort={column.sortable ? order : undefined}>
                {column.sortable ? (
                  <button type="button" onClick={() => onSort(nextSort(sort, column.key))}>
                    {column.label}
                    <span aria-hidden="true">{order === "ascending" ? " ▲" : order === "descending" ? " ▼" : ""}</span>
                  </button>
                ) : (
                  column.label
                )}
              </th>
            );
          })}
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={rowKey(row)}>
            {columns.map((column) => (
              <td key={column.key}>{column.render(row)}</td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}
