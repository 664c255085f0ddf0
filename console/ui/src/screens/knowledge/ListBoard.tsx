// The list as a board: cards grouped by one column's value, largest group first, "–" last.
import { CellValue, Dot } from "./CellValue";
import { boardGroups } from "./listRules";
import { thingHref } from "./links";
import type { ListColumn, ListRow } from "./types";

export function ListBoard({ rows, columns, group, statusAttr }: { rows: ListRow[]; columns: ListColumn[]; group: string | undefined; statusAttr: string | undefined }) {
  const others = columns.filter((c) => c.path !== group).slice(0, 3);
  return (
    <div className="knowledge-board">
      {boardGroups(rows, group, statusAttr).map((g) => (
        <section key={g.value} className="knowledge-board-group" aria-label={g.value}>
          <h3>
            {g.tone && <Dot tone={g.tone} />} {g.value} <span className="mono knowledge-muted">{g.rows.length}</span>
          </h3>
          {g.rows.map((row) => (
            <article key={row.id} className="knowledge-card">
              <a href={thingHref(row.id)}>{row.name}</a>
              {others.map((c) => (
                <div key={c.path} className="knowledge-card-line">
                  <span className="knowledge-muted">{c.label}</span>{" "}
                  <CellValue cell={row.cells[c.path]} column={c} tone={c.path === statusAttr ? row.tone : "neutral"} />
                </div>
              ))}
            </article>
          ))}
        </section>
      ))}
    </div>
  );
}
