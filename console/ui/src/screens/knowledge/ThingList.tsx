// A kind as a list: search, filters, sort, table or board, preferences, saved views and actions.
// Embedded in a space it shows the same actions without the header.
import { useEffect, useMemo, useRef, useState } from "react";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { usePolling } from "../../shared/api/usePolling";
import { announceViewsChanged, onViewsChanged } from "../../shared/api/viewsChanged";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Pager } from "../../shared/widgets/Pager";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { ActionDialog } from "./ActionDialog";
import { ActionsMenu, CreateButton } from "./ActionsMenu";
import { CellValue } from "./CellValue";
import { FilterDialog } from "./FilterDialog";
import { everythingHref, listHref, thingHref } from "./links";
import { ListBoard } from "./ListBoard";
import { filterParam, filterWords, groupColumn, shownColumns } from "./listRules";
import { ListTable, type Sort } from "./ListTable";
import { PrefsDialog } from "./PrefsDialog";
import { SaveViewDialog } from "./SaveViewDialog";
import "./knowledge.css";
import type { KindAction, KindActions, ListRow, Rows, SavedView, ViewFilter, Views } from "./types";
import { useListPrefs } from "./useListPrefs";

const SEARCH_DELAY = 250;

type Dialog = { kind: "filter" } | { kind: "save" } | { kind: "prefs" } | { kind: "act"; action: KindAction; thing?: string };

export function ThingList({ kind, viewId, embedded = false }: { kind: string; viewId?: string; embedded?: boolean }) {
  const views = usePolling((s) => catalogueApi.views<Views>(s), [], 120_000);
  const reloadViews = views.refresh;
  useEffect(() => onViewsChanged(reloadViews), [reloadViews]);
  const saved: SavedView | undefined = viewId
    ? [...(views.data?.mine ?? []), ...(views.data?.shared ?? [])].find((v) => v.id === viewId && v.kind === kind)
    : undefined;

  const [prefs, setPrefs, defaultPrefs] = useListPrefs(kind);
  const [text, setText] = useState("");
  const [search, setSearch] = useState("");
  const [filters, setFilters] = useState<ViewFilter[]>([]);
  const [sort, setSort] = useState<Sort>(null);
  const [layout, setLayout] = useState<"table" | "board">("table");
  const [group, setGroup] = useState<string | undefined>();
  const [viewColumns, setViewColumns] = useState<string[] | undefined>();
  const [page, setPage] = useState(1);
  const [selected, setSelected] = useState<ListRow | null>(null);
  const [dialog, setDialog] = useState<Dialog | null>(null);

  // A saved view sets the list up once, when it is first read.
  const applied = useRef<string | null>(null);
  useEffect(() => {
    if (!saved || applied.current === saved.id) return;
    applied.current = saved.id;
    setText(saved.text ?? "");
    setSearch(saved.text ?? "");
    setFilters(saved.filter ?? []);
    setSort(saved.sort ?? null);
    setLayout(saved.layout ?? "table");
    setGroup(saved.group);
    setViewColumns(saved.columns);
    setPage(1);
  }, [saved]);

  useEffect(() => {
    if (text === search) return undefined;
    const timer = setTimeout(() => {
      setSearch(text);
      setPage(1);
    }, SEARCH_DELAY);
    return () => clearTimeout(timer);
  }, [text, search]);

  const board = layout === "board";
  const query = {
    kind,
    q: search.trim() || undefined,
    f: filters.map(filterParam),
    sort: sort?.attr,
    dir: sort?.dir,
    page: board ? 1 : page,
    size: board ? 200 : prefs.size,
  };
  const rows = usePolling((s) => catalogueApi.rows<Rows>(query, s), [query], 30_000);
  const actions = usePolling((s) => catalogueApi.actions<KindActions>(kind, s), [kind], 0);

  const data = rows.data;
  const columns = useMemo(
    () => (data ? shownColumns(data.view.columns, viewColumns ?? prefs.columns) : []),
    [data, viewColumns, prefs.columns],
  );
  const statusAttr = data?.view.status?.attr;
  const narrowed = Boolean(search.trim()) || filters.length > 0;

  const changeFilters = (next: ViewFilter[]) => {
    setFilters(next);
    setPage(1);
  };
  const sortBy = (attr: string) => {
    const current = sort ?? { attr: "name", dir: "asc" as const };
    setSort(current.attr === attr ? { attr, dir: current.dir === "asc" ? "desc" : "asc" } : { attr, dir: "asc" });
  };
  const toSave: Omit<SavedView, "id" | "name"> = {
    kind,
    filter: filters,
    ...(sort && sort.attr !== "name" ? { sort } : {}),
    ...(viewColumns ?? prefs.columns ? { columns: viewColumns ?? prefs.columns ?? undefined } : {}),
    text: search.trim(),
    layout,
    ...(board ? { group: groupColumn(data?.view ?? { label: "", plural: "", says: "", columns: [], status: null }, group, columns) } : {}),
  };
  const title = saved?.name ?? data?.view.plural ?? kind;

  const tools = (
    <div className="knowledge-actions">
      <CreateButton create={actions.data?.create ?? []} onPick={(a) => setDialog({ kind: "act", action: a })} />
      <ActionsMenu
        actions={actions.data?.actions ?? []}
        disabled={!selected}
        onPick={(a) => selected && setDialog({ kind: "act", action: a, thing: selected.id })}
      />
      <SegmentedChoice
        label="Layout"
        options={[{ value: "table", label: "Table" }, { value: "board", label: "Board" }]}
        value={layout}
        onChange={setLayout}
      />
      <button type="button" onClick={() => setDialog({ kind: "save" })}>
        Save view
      </button>
      <button type="button" onClick={() => setDialog({ kind: "prefs" })}>
        Preferences
      </button>
    </div>
  );

  return (
    <div className="knowledge knowledge-list">
      {!embedded && (
        <header className="knowledge-head">
          <nav aria-label="Breadcrumbs" className="knowledge-crumbs">
            <a href={everythingHref}>Everything</a> › <a href={listHref(kind)}>{data?.view.plural ?? kind}</a>
            {saved && <> › {saved.name}</>}
          </nav>
          <div className="knowledge-title-row">
            <h1>
              {title} {data && <span className="knowledge-total mono">{data.total.toLocaleString("en-ZA")}</span>}
            </h1>
            {tools}
          </div>
          {data?.view.says && <p className="knowledge-says">{data.view.says}</p>}
        </header>
      )}
      {embedded && tools}
      <div className="knowledge-filters">
        <input
          type="search"
          aria-label={`Find ${data?.view.plural.toLowerCase() ?? "things"} by name or any name a tool gives`}
          placeholder={`Find ${data?.view.plural.toLowerCase() ?? "things"} by name or any name a tool gives`}
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
        {filters.length > 0 && (
          <span className="knowledge-filter-list">
            {filters.map((f, i) => (
              <span key={`${filterParam(f)}:${i}`} className="knowledge-filter">
                {i > 0 && <span className="knowledge-muted">and </span>}
                {filterWords(f, data?.view.columns ?? [])}
                <button
                  type="button"
                  className="link"
                  aria-label={`Remove the filter ${filterWords(f, data?.view.columns ?? [])}`}
                  onClick={() => changeFilters(filters.filter((_, j) => j !== i))}
                >
                  ×
                </button>
              </span>
            ))}
          </span>
        )}
        <button type="button" onClick={() => setDialog({ kind: "filter" })} disabled={!data}>
          Add a filter
        </button>
        {filters.length > 0 && (
          <button type="button" onClick={() => changeFilters([])}>
            Clear filters
          </button>
        )}
        {board && data && (
          <label>
            Group by{" "}
            <select value={groupColumn(data.view, group, columns) ?? ""} onChange={(e) => setGroup(e.target.value)}>
              {data.view.columns.map((c) => (
                <option key={c.path} value={c.path}>
                  {c.label}
                </option>
              ))}
            </select>
          </label>
        )}
      </div>
      {rows.loading && <LoadingLine />}
      {rows.error && <ErrorNotice error={rows.error} onRetry={rows.refresh} />}
      {data && data.rows.length === 0 && (
        <EmptyState title={narrowed ? "Nothing of this kind matches the name or the filters. Clear them to see every one." : "None of the connected tools has told the platform about one. Connect a tool that holds them, from the Store."} />
      )}
      {data?.truncated && <p className="knowledge-muted">More exist than one list reads: narrow it by name or a filter.</p>}
      <div className="knowledge-list-body">
        {data && data.rows.length > 0 &&
          (board ? (
            <ListBoard rows={data.rows} columns={columns} group={groupColumn(data.view, group, columns)} statusAttr={statusAttr} />
          ) : (
            <ListTable
              rows={data.rows}
              columns={columns}
              statusAttr={statusAttr}
              sort={sort}
              onSort={sortBy}
              selected={selected?.id ?? null}
              onSelect={setSelected}
              prefs={prefs}
            />
          ))}
        {selected && !board && (
          <aside className="knowledge-selected" aria-label="The selected item">
            <header>
              <h2>The selected item</h2>
              <button type="button" aria-label="Close the selected item" onClick={() => setSelected(null)}>
                ×
              </button>
            </header>
            <p>
              <strong>{selected.name}</strong>
            </p>
            <a href={thingHref(selected.id)}>Open details</a>
            <dl>
              {columns.map((c) => (
                <div key={c.path}>
                  <dt>{c.label}</dt>
                  <dd>
                    <CellValue cell={selected.cells[c.path]} column={c} tone={c.path === statusAttr ? selected.tone : "neutral"} />
                  </dd>
                </div>
              ))}
            </dl>
          </aside>
        )}
      </div>
      {data && !board && data.total > 0 && <Pager page={data.page} size={data.size} total={data.total} onPage={setPage} />}

      {dialog?.kind === "filter" && data && (
        <FilterDialog
          columns={data.view.columns}
          onClose={() => setDialog(null)}
          onAdd={(f) => {
            changeFilters([...filters, f]);
            setDialog(null);
          }}
        />
      )}
      {dialog?.kind === "save" && (
        <SaveViewDialog
          view={toSave}
          onClose={() => setDialog(null)}
          onSaved={(id) => {
            setDialog(null);
            announceViewsChanged();
            window.location.hash = listHref(kind, id);
          }}
        />
      )}
      {dialog?.kind === "prefs" && data && (
        <PrefsDialog
          prefs={prefs}
          defaults={defaultPrefs}
          columns={data.view.columns}
          onClose={() => setDialog(null)}
          onConfirm={(next) => {
            setPrefs(next);
            setViewColumns(undefined);
            setPage(1);
            setDialog(null);
          }}
        />
      )}
      {dialog?.kind === "act" && (
        <ActionDialog
          action={dialog.action}
          target={dialog.thing ? { thing: dialog.thing } : { kind }}
          onClose={() => {
            setDialog(null);
            rows.refresh();
          }}
        />
      )}
    </div>
  );
}
