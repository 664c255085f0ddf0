// "Everything": every kind the tools told the platform about, and the saved views over them.
import { catalogueApi } from "../../shared/api/catalogueClient";
import { usePolling } from "../../shared/api/usePolling";
import { useEffect } from "react";
import { announceViewsChanged, onViewsChanged } from "../../shared/api/viewsChanged";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { listHref } from "./links";
import "./knowledge.css";
import type { CatalogKind, SavedView, Views } from "./types";

export function Everything() {
  const catalog = usePolling((s) => catalogueApi.catalog<CatalogKind[]>(s), [], 60_000);
  const views = usePolling((s) => catalogueApi.views<Views>(s), [], 60_000);
  const reload = views.refresh;
  useEffect(() => onViewsChanged(reload), [reload]);
  const total = (catalog.data ?? []).reduce((n, k) => n + k.count, 0);

  const remove = async (view: SavedView) => {
    try {
      await catalogueApi.removeView(view.id);
    } catch {
      // A failed removal is silent: the list below shows what is still kept.
    }
    announceViewsChanged();
  };

  return (
    <div className="knowledge">
      <header className="knowledge-head">
        <h1>
          Everything <span className="knowledge-total mono">{catalog.data ? total.toLocaleString("en-ZA") : ""}</span>
        </h1>
        <p className="knowledge-says">
          Every kind of thing your tools told the platform about, each as a list and each thing as a page. Open a kind;
          save a view of it for yourself.
        </p>
      </header>
      <Panel>
        {catalog.loading && <LoadingLine />}
        {catalog.error && !catalog.data && <ErrorNotice error={catalog.error} onRetry={catalog.refresh} />}
        {catalog.data && catalog.data.length === 0 && (
          <EmptyState title="Nothing is known yet">
            Connect a tool from the Store: what it holds appears here, by kind.
          </EmptyState>
        )}
        {catalog.data && catalog.data.length > 0 && (
          <table className="knowledge-table">
            <thead>
              <tr>
                <th scope="col">Kind</th>
                <th scope="col">How many</th>
                <th scope="col">From</th>
                <th scope="col">What it is</th>
              </tr>
            </thead>
            <tbody>
              {catalog.data.map((k) => (
                <tr key={k.kind}>
                  <td>
                    <a href={listHref(k.kind)}>{k.plural}</a>
                  </td>
                  <td className="num mono">{k.count.toLocaleString("en-ZA")}</td>
                  <td>{k.pack ?? "no pack: listed by its facts"}</td>
                  <td>{k.says}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </Panel>
      <Panel title="Views">
        {views.error && !views.data && <ErrorNotice error={views.error} onRetry={views.refresh} />}
        {views.data && views.data.mine.length + views.data.shared.length === 0 && (
          <p className="knowledge-muted">
            None yet. In any list, filter and arrange it, then choose {"Save view"}; a workspace's shared views are set in
            its {"vostrelane.yaml"}.
          </p>
        )}
        <ul className="knowledge-views">
          {views.data?.mine.map((v) => (
            <li key={`mine:${v.id}`}>
              <a href={listHref(v.kind, v.id)}>{v.name}</a> <span className="knowledge-muted">yours</span>{" "}
              <button type="button" className="link" aria-label={`Remove ${v.name}`} onClick={() => void remove(v)}>
                Remove
              </button>
            </li>
          ))}
          {views.data?.shared.map((v) => (
            <li key={`shared:${v.id}`}>
              <a href={listHref(v.kind, v.id)}>{v.name}</a> <span className="knowledge-muted">shared</span>
            </li>
          ))}
        </ul>
      </Panel>
    </div>
  );
}
