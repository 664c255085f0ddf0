// A space's sortable table: a header click sorts ascending, then descending; engineer-only
// columns hide in the simple mode and while a drawer is open; Enter opens the focused row.
import { useMemo, useState, type ReactNode } from "react";
import { nextSort, type SortOrder } from "../../../shared/widgets/SortableTable";
import { sortRows, type Cell } from "./compare";
import { useWording } from "./useWording";

export interface SpaceColumn<Row> {
  key: string;
  label: string;
  /** What the column sorts by. */
  value: (row: Row) => Cell;
  /** How a cell shows; the value when not given. */
  render?: (row: Row) => ReactNode;
  engineer?: boolean;
  sortable?: boolean;
}

export function visibleColumns<Row>(columns: SpaceColumn<Row>[], simple: boolean, drawerOpen: boolean): SpaceColumn<Row>[] {
  return simple || drawerOpen ? columns.filter((c) => !c.engineer) : columns;
}

export function SpaceTable<Row>({
  columns,
  rows,
  rowKey,
  label,
  selected,
  onOpen,
  drawerOpen = false,
  empty = "Nothing here.",
}: {
  columns: SpaceColumn<Row>[];
  rows: Row[];
  rowKey: (row: Row) => string;
  label: string;
  selected?: string | null;
  onOpen?: (row: Row) => void;
  drawerOpen?: boolean;
  empty?: string;
}) {
  const { simple } = useWording();
  const [sort, setSort] = useState<SortOrder | null>(null);
  const shown = visibleColumns(columns, simple, drawerOpen);
  const sorted = useMemo(() => {
    const column = sort && columns.find((c) => c.key === sort.key);
    return column ? sortRows(rows, column.value, sort.dir) : rows;
  }, [rows, columns, sort]);
  if (rows.length === 0) return <p className="space-empty">{empty}</p>;
  return (
    <table className="sortable-table space-table" aria-label={label}>
      <thead>
        <tr>
          {shown.map((column) => {
            const order = sort?.key === column.key ? (sort.dir === "asc" ? "ascending" : "descending") : "none";
            return (
              <th key={column.key} scope="col" aria-sort={column.sortable === false ? undefined : order}>
                {column.sortable === false ? (
                  column.label
                ) : (
                  <button type="button" onClick={() => setSort(nextSort(sort, column.key))}>
                    {column.label}
                    <span aria-hidden="true">{order === "ascending" ? " ▲" : order === "descending" ? " ▼" : ""}</span>
                  </button>
                )}
              </th>
            );
          })}
        </tr>
      </thead>
      <tbody>
        {sorted.map((row) => {
          const key = rowKey(row);
          return (
            <tr
              key={key}
              className={key === selected ? "selected" : undefined}
              aria-selected={onOpen ? key === selected : undefined}
              tabIndex={onOpen ? 0 : undefined}
              onClick={onOpen ? () => onOpen(row) : undefined}
              onKeyDown={
                onOpen
                  ? (event) => {
                      if (event.key === "Enter" && event.target === event.currentTarget) onOpen(row);
                    }
                  : undefined
              }
            >
              {shown.map((column) => (
                <td key={column.key}>{column.render ? column.render(row) : column.value(row) ?? "–"}</td>
              ))}
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
