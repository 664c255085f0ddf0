// Connected: every source, found by name, kind or definition, each opening its drawer.
import { useMemo, useState } from "react";
import { relativeTime } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { Pager } from "../../shared/widgets/Pager";
import { SortableTable, type Column, type SortOrder } from "../../shared/widgets/SortableTable";
import { SourceDrawer } from "./SourceDrawer";
import type { Source } from "./types";
import { kindName, lastHeard, matchesFind, readThrough, standing, writes } from "./words";

// Rows drawn at once: a keystroke in the find bar redraws at most a page.
const PAGE = 100;

export function ConnectedTab({ sources, admin, engineer, open, onOpen, onConnect, onChanged }: {
  sources: Source[]; admin: boolean; engineer: boolean; open: string | null; onOpen: (id: string | null) => void;
  onConnect: () => void; onChanged: () => void;
}) {
  const [find, setFind] = useState("");
  const [sort, setSort] = useState<SortOrder | null>(null);
  const [page, setPage] = useState(1);
  const rows = useMemo(() => {
    const found = sources.filter((s) => matchesFind(s, find));
    if (!sort) return found;
    const value = (s: Source) => (sort.key === "records" ? s.records : sort.key === "name" ? s.name : kindName(s));
    return [...found].sort((a, b) => {
      const [x, y] = [value(a), value(b)];
      const order = typeof x === "number" && typeof y === "number" ? x - y : String(x).localeCompare(String(y));
      return sort.dir === "asc" ? order : -order;
    });
  }, [sources, find, sort]);
  const pages = Math.max(1, Math.ceil(rows.length / PAGE));
  const shown = Math.min(page, pages);

  if (sources.length === 0) {
    return (
      <p className="empty-state">
        {"Nothing is connected yet. "}
        <button type="button" className="link-button" onClick={onConnect}>Connect your first tool</button>
        {": a monitoring tool, a router, a security tool or a cloud account. Reading is all it needs to start."}
      </p>
    );
  }
  const columns: Column<Source>[] = [
    { key: "name", label: "Name", sortable: true, render: (s) => (
      <button type="button" className="link-button" onClick={() => onOpen(s.id)}>{s.name}</button>
    ) },
    { key: "kind", label: "What it is", sortable: true, render: kindName },
    { key: "through", label: "Read through", render: readThrough },
    { key: "stands", label: "Stands", render: (s) => <Badge tone={standing(s).tone}>{standing(s).label}</Badge> },
    { key: "heard", label: "Last heard", render: (s) => (lastHeard(s) ? relativeTime(lastHeard(s)) : "–") },
    ...(engineer ? [{ key: "records", label: "Records", sortable: true, render: (s: Source) => s.records }] : []),
    { key: "writes", label: "Writes", render: writes },
  ];
  const opened = sources.find((s) => s.id === open);
  return (
    <section aria-label="Connected">
      <label className="field find-field">
        <span className="visually-hidden">Find a connection</span>
        <input type="search" placeholder="Find a connection" aria-label="Find a connection" value={find} onChange={(e) => { setFind(e.target.value); setPage(1); }} />
      </label>
      <SortableTable columns={columns} rows={rows.slice((shown - 1) * PAGE, shown * PAGE)} rowKey={(s) => s.id} sort={sort} onSort={setSort} />
      {pages > 1 && <Pager page={shown} size={PAGE} total={rows.length} onPage={setPage} />}
      {open && !opened && <p role="status">{`No connection is called ${open}.`}</p>}
      {opened && <SourceDrawer source={opened} admin={admin} onClose={() => onOpen(null)} onChanged={onChanged} />}
    </section>
  );
}
