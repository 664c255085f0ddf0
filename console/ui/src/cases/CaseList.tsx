// The case list: every situation being worked, filtered, searched 250 ms after typing, paged.
import { useEffect, useState } from "react";
import { catalogueApi } from "../shared/api/catalogueClient";
import { useClock } from "../shared/api/useClock";
import { usePolling } from "../shared/api/usePolling";
import { dateTime, relativeTime, shortId } from "../shared/text/format";
import { EmptyState } from "../shared/widgets/EmptyState";
import { ErrorNotice } from "../shared/widgets/ErrorNotice";
import { LoadingLine } from "../shared/widgets/LoadingLine";
import { Pager } from "../shared/widgets/Pager";
import { SegmentedChoice } from "../shared/widgets/SegmentedChoice";
import { caseStatus } from "./words";
import "./cases.css";

const SIZE = 25;
const SEARCH_DELAY_MS = 250;

interface CaseRow {
  id: string;
  title: string;
  status: string;
  about: { id: string; name: string | null; kind: string } | null;
  opened_by: string;
  opened_by_label: string;
  opened_at: string | null;
}

interface CasePage {
  rows: CaseRow[];
  counts: { open: number; resolved: number };
  total: number;
  page: number;
  pages: number;
  passes: { key: string; label: string }[];
}

type State = "open" | "resolved" | "all";

/** The text as it stood 250 ms after the last change. */
export function useSettled(text: string, delay = SEARCH_DELAY_MS): string {
  const [settled, setSettled] = useState(text);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(text), delay);
    return () => clearTimeout(timer);
  }, [text, delay]);
  return settled;
}

export function CaseList() {
  const [state, setState] = useState<State>("open");
  const [typed, setTyped] = useState("");
  const [watch, setWatch] = useState("");
  const [page, setPage] = useState(1);
  const [failure, setFailure] = useState<unknown>(null);
  const q = useSettled(typed.trim());
  const now = useClock();
  useEffect(() => setPage(1), [state, q, watch]);
  const query = { state, page, size: SIZE, q: q || undefined, opened_by: watch || undefined };
  const cases = usePolling((signal) => catalogueApi.workCases<CasePage>(query, signal), [state, page, q, watch], 15_000);
  const data = cases.data;
  const count = data ? (state === "open" ? data.counts.open : state === "resolved" ? data.counts.resolved : data.total) : undefined;
  const give = async (id: string) => {
    setFailure(null);
    try {
      const opened = await catalogueApi.openCase<{ case_id: string }>(id);
      location.hash = `#/case/${encodeURIComponent(opened.case_id)}`;
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <div className="case-list">
      <header className="frame-screen-head">
        <h1>
          Cases {count !== undefined && <span className="case-count mono">{count}</span>}
        </h1>
        <p className="frame-muted">Every situation being worked, whichever watch opened it: what it is, how it stands, since when, and what it is about.</p>
      </header>
      <div className="case-tools">
        <SegmentedChoice
          label="Which cases"
          value={state}
          onChange={setState}
          options={[
            { value: "open", label: `Open${data ? ` ${data.counts.open}` : ""}` },
            { value: "resolved", label: `Resolved (30 days)${data ? ` ${data.counts.resolved}` : ""}` },
            { value: "all", label: "All" },
          ]}
        />
        <input type="search" aria-label="Find by title or by what it is about" placeholder="Find by title or by what it is about"
          value={typed} onChange={(e) => setTyped(e.target.value)} />
        {data && data.passes.length > 1 && (
          <select aria-label="Opened by" value={watch} onChange={(e) => setWatch(e.target.value)}>
            <option value="">Opened by any watch</option>
            {data.passes.map((p) => (
              <option key={p.key} value={p.key}>
                {p.label}
              </option>
            ))}
          </select>
        )}
      </div>
      {failure !== null && <ErrorNotice error={failure} />}
      {cases.loading && <LoadingLine />}
      {cases.error && !data && <ErrorNotice error={cases.error} onRetry={cases.refresh} />}
      {data && data.rows.length === 0 && (
        <EmptyState title={q || watch ? "No case matches" : state === "open" ? "Nothing is being worked" : "No cases"}>
          {q || watch ? "Clear the search or the watch to see every case." : "A case opens when a watch finds something that needs working."}
        </EmptyState>
      )}
      {data && data.rows.length > 0 && (
        <>
          <table className="case-table">
            <thead>
              <tr>
                <th scope="col">Case</th>
                <th scope="col">Status</th>
                <th scope="col">About</th>
                <th scope="col">Opened by</th>
                <th scope="col">Since</th>
                <th scope="col">
                  <span className="visually-hidden">Actions</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {data.rows.map((row) => {
                const status = caseStatus(row.status);
                return (
                  <tr key={row.id} onClick={(e) => (e.target as HTMLElement).closest("a, button") || (location.hash = `#/case/${encodeURIComponent(row.id)}`)}>
                    <td>
                      <a href={`#/case/${encodeURIComponent(row.id)}`}>{row.title}</a>
                    </td>
                    <td>
                      <span className={`case-dot tone-${status.tone}`} aria-hidden="true" /> {status.label}
                    </td>
                    <td>{row.about ? <a href={`#/thing/${encodeURIComponent(row.about.id)}`}>{row.about.name ?? shortId(row.about.id)}</a> : "–"}</td>
                    <td>{row.opened_by_label}</td>
                    <td title={row.opened_at ? dateTime(row.opened_at) : undefined}>{row.opened_at ? relativeTime(row.opened_at, now) : "–"}</td>
                    <td>
                      {row.opened_by !== "work" && row.status !== "resolved" && (
                        <button type="button" onClick={() => give(row.id)}>
                          Give it to the AI
                        </button>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          <div className="case-pages">
            <Pager page={data.page} size={SIZE} total={data.total} onPage={setPage} />
            <span className="mono">
              {data.page} / {data.pages}
            </span>
          </div>
        </>
      )}
    </div>
  );
}
