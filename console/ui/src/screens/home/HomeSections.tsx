// Home's seven kinds of section, each reading what it shows on its own schedule.
import type { ReactNode } from "react";
import { api } from "../../shared/api/client";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { knowledgeApi } from "../../shared/api/knowledgeClient";
import { useClock } from "../../shared/api/useClock";
import { usePolling } from "../../shared/api/usePolling";
import { caseHref, thingHref } from "../../changes/links";
import { humanise, principal, relativeTime } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { StatCard } from "../../shared/widgets/StatCard";
import { ActivityList } from "../spaces/shell/ActivityList";
import { DecisionCard } from "../spaces/shell/DecisionCard";
import type { Estate } from "../spaces/shell/estate";
import { countWords, type SavedView, type Section, sectionTitle } from "./homeWords";

type FullView = SavedView & { filter: { attr: string; op: string; value: string }[]; sort?: { attr: string; dir: "asc" | "desc" }; columns?: string[]; text?: string };

const ROWS = 5;

function SectionFrame({ title, count, seeAll, children }: { title: string; count?: number; seeAll?: string; children: ReactNode }) {
  return (
    <section className="home-section" aria-label={title}>
      <header className="home-section-head">
        <h2>
          {title}
          {countWords(count)}
        </h2>
        {seeAll && <a href={seeAll}>See all</a>}
      </header>
      {children}
    </section>
  );
}

function Decisions({ title, rows, estate, refresh }: { title: string; rows: number; estate: Estate; refresh: () => void }) {
  const items = estate.needs_you;
  return (
    <SectionFrame title={title} count={items.length} seeAll="#/changes">
      {items.length === 0 ? (
        <EmptyState title="Nothing waits for you. A change that needs a person is asked here." />
      ) : (
        <div className="space-cards">{items.slice(0, rows).map((item) => <DecisionCard key={item.change_id} item={item} onDecided={refresh} />)}</div>
      )}
    </SectionFrame>
  );
}

type FirstSight = {
  blueprint: { number: number; name: string } | null;
  together: { examples: { id: string; name: string; tools: string[] }[] };
  disagreements: { subject_id: string; subject: string; attribute: string; values: { tools: string[]; shown: string }[] }[];
  not_known: string[];
};

function FirstSightSection({ title }: { title: string }) {
  const sight = usePolling((s) => knowledgeApi.firstSight<FirstSight>(s), [], 30_000);
  const data = sight.data;
  return (
    <SectionFrame title={title}>
      {data?.blueprint && <p className="frame-muted">Blueprint #{data.blueprint.number}: {data.blueprint.name}</p>}
      {sight.error && !data && <p role="alert" className="toned tone-critical">{sight.error.message}</p>}
      {data && (
        <div className="home-columns">
          <div>
            <h3>Known to two or more tools</h3>
            {data.together.examples.length === 0 ? <p className="frame-muted">Nothing yet: no two tools name the same thing.</p> : (
              <ul>
                {data.together.examples.map((e) => (
                  <li key={e.id}>
                    <a href={`#/graph/${encodeURIComponent(e.id)}`}>{e.name}</a> <span className="frame-muted">· {e.tools.join(", ")}</span>
                  </li>
                ))}
              </ul>
            )}
          </div>
          <div>
            <h3>Where they disagree</h3>
            {data.disagreements.length === 0 ? <p className="frame-muted">Nowhere: they agree on everything they share.</p> : (
              <ul>
                {data.disagreements.map((d) => (
                  <li key={`${d.subject_id}:${d.attribute}`}>
                    {d.subject}’s {humanise(d.attribute)} ({d.values.map((v) => `${v.tools.join(", ")}: ${v.shown}`).join(" / ")}) ·{" "}
                    <a href={`#/conflicts/${encodeURIComponent(`${d.subject_id}:${d.attribute}`)}`}>the conflict</a>
                  </li>
                ))}
              </ul>
            )}
          </div>
          <div>
            <h3>What is not known</h3>
            {data.not_known.length === 0 ? <p className="frame-muted">Every tool was read lately; every amount a lens needs is given.</p> : (
              <ul>{data.not_known.slice(0, 4).map((n) => <li key={n}>{n}</li>)}</ul>
            )}
          </div>
        </div>
      )}
      <p className="home-links">
        <a href="#/pulse">Open the Pulse</a> <a href="#/graph">Open the Graph</a>
      </p>
    </SectionFrame>
  );
}

type Measure = { label: string; value: number | string; sub: string; tone: Tone };

function Measures({ title, lens }: { title: string; lens: string }) {
  const measured = usePolling((s) => knowledgeApi.lens<{ measures: Measure[] }>(lens, s), [lens], 30_000);
  return (
    <SectionFrame title={title}>
      {measured.error && !measured.data && <p role="alert" className="toned tone-critical">{measured.error.message}</p>}
      <div className="home-measures">
        {measured.data?.measures.map((m) => <StatCard key={m.label} label={m.label} value={m.value} tone={m.tone} hint={m.sub} />)}
      </div>
    </SectionFrame>
  );
}

type WorkCase = { id: string; title: string; about?: { name: string } | null; opened_by?: string; opened_by_label?: string; opened_at?: string };

function Cases({ title, rows }: { title: string; rows: number }) {
  const cases = usePolling((s) => catalogueApi.workCases<{ rows: WorkCase[]; total: number }>({ state: "open", page: 1, size: rows }, s), [rows], 15_000);
  const now = useClock(30_000);
  const list = cases.data?.rows ?? [];
  return (
    <SectionFrame title={title} count={cases.data?.total} seeAll="#/cases">
      {cases.data && list.length === 0 && <EmptyState title="Nothing is being worked." />}
      <ul className="home-list">
        {list.map((c) => (
          <li key={c.id}>
            <a href={caseHref(c.id)}>{c.title}</a>
            <span className="frame-muted">
              {c.about ? ` · ${c.about.name}` : ""} · {c.opened_by_label ?? principal(c.opened_by)} · {relativeTime(c.opened_at, now)}
            </span>
          </li>
        ))}
      </ul>
    </SectionFrame>
  );
}

type Source = { name: string; label?: string; last_seen: string | null };

function Tools({ title, rows }: { title: string; rows: number }) {
  const overview = usePolling((s) => api.overview<{ sources: Source[] }>(s), [], 30_000);
  const now = useClock(30_000);
  const sources = overview.data?.sources ?? [];
  return (
    <SectionFrame title={title} count={sources.length} seeAll="#/connections">
      {overview.data && sources.length === 0 && (
        <p>
          No tool is connected yet. <a href="#/store">Connect any tool</a>: name it, and the platform finds how.
        </p>
      )}
      <ul className="home-list">
        {sources.slice(0, rows).map((s) => (
          <li key={s.name}>
            {s.label ?? s.name}{" "}
            {s.last_seen ? <Badge tone="ok">heard {relativeTime(s.last_seen, now)}</Badge> : <Badge tone="minor">not heard yet</Badge>}
          </li>
        ))}
      </ul>
    </SectionFrame>
  );
}

type Rows = { view: { columns: { path: string; label: string; priority: number }[] }; rows: { id: string; name: string; cells: Record<string, { value: unknown }> }[]; total: number };

function ViewSection({ title, rows, view }: { title: string; rows: number; view: FullView | undefined }) {
  const read = usePolling(
    (s) => view
      ? catalogueApi.rows<Rows>({ kind: view.kind, q: view.text || undefined, f: view.filter.map((x) => `${x.attr}:${x.op}:${x.value}`),
          sort: view.sort?.attr, dir: view.sort?.dir, page: 1, size: rows }, s)
      : Promise.resolve(undefined),
    [view?.id, view?.kind, rows], view ? 30_000 : 0,
  );
  const data = read.data;
  const columns = data ? data.view.columns.filter((c) => (view?.columns ? view.columns.includes(c.path) : c.priority === 0)) : [];
  const seeAll = view ? `#/list/${encodeURIComponent(view.kind)}?view=${encodeURIComponent(view.id)}` : undefined;
  return (
    <SectionFrame title={title} count={data?.total} seeAll={seeAll}>
      {(!view || (data && data.rows.length === 0)) && <EmptyState title="Nothing in this view now." />}
      {read.error && !data && <p role="alert" className="toned tone-critical">{read.error.message}</p>}
      {data && data.rows.length > 0 && (
        <table className="home-table">
          <thead>
            <tr>
              <th scope="col">Name</th>
              {columns.map((c) => <th key={c.path} scope="col">{c.label}</th>)}
            </tr>
          </thead>
          <tbody>
            {data.rows.map((r) => (
              <tr key={r.id}>
                <td><a href={thingHref(r.id)}>{r.name}</a></td>
                {columns.map((c) => <td key={c.path}>{r.cells[c.path]?.value == null ? "" : String(r.cells[c.path].value)}</td>)}
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </SectionFrame>
  );
}

export function HomeSection({ section, views, estate, refreshEstate, lens }: {
  section: Section; views: FullView[]; estate: Estate; refreshEstate: () => void; lens: string;
}) {
  const title = sectionTitle(section, views);
  const rows = section.rows ?? ROWS;
  switch (section.kind) {
    case "decisions":
      return <Decisions title={title} rows={rows} estate={estate} refresh={refreshEstate} />;
    case "first_sight":
      return <FirstSightSection title={title} />;
    case "measures":
      return <Measures title={title} lens={lens} />;
    case "pulse":
      return (
        <SectionFrame title={title} seeAll="#/pulse">
          <ActivityList items={estate.activity.slice(0, rows)} empty="Nothing has changed yet." />
        </SectionFrame>
      );
    case "cases":
      return <Cases title={title} rows={rows} />;
    case "tools":
      return <Tools title={title} rows={rows} />;
    case "view":
      return <ViewSection title={title} rows={rows} view={views.find((v) => v.id === section.view)} />;
  }
}

export type { FullView };
