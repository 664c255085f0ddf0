// A thing's page: its details and who said them, where the tools disagree, links, history,
// changes and names; "Work on this", its actions and "Ask about this".
import { useState } from "react";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { usePolling } from "../../shared/api/usePolling";
import { dateTime, relativeTime, shortId } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { TabsWithCounts } from "../../shared/widgets/TabsWithCounts";
import { ActionDialog } from "./ActionDialog";
import { ActionsMenu } from "./ActionsMenu";
import { Dot } from "./CellValue";
import { Everything } from "./Everything";
import { changeHref, conflictHref, everythingHref, graphHref, listHref, thingHref } from "./links";
import { displayValue } from "./listRules";
import "./knowledge.css";
import type { KindAction, KindActions, Thing, ThingLink } from "./types";
import { WorkOnThis } from "./WorkOnThis";

/** Asks the assistant a question; the frame opens the assistant and hands it over. */
export function askAssistant(question: string): void {
  window.dispatchEvent(new CustomEvent("vostrelane:ask", { detail: { question } }));
}

function LinksTable({ thing }: { thing: Thing }) {
  const all: (ThingLink & { incoming: boolean })[] = [
    ...thing.links_out.map((l) => ({ ...l, incoming: false })),
    ...thing.links_in.map((l) => ({ ...l, incoming: true })),
  ];
  if (all.length === 0)
    return <EmptyState title="Not linked to anything yet">A link appears when a tool says how this relates to something else.</EmptyState>;
  return (
    <table className="knowledge-table">
      <thead>
        <tr>
          <th scope="col">Relation</th>
          <th scope="col">Thing</th>
          <th scope="col">Kind</th>
          <th scope="col">Said by</th>
        </tr>
      </thead>
      <tbody>
        {all.map((l) => (
          <tr key={`${l.incoming}:${l.says}:${l.id}`}>
            <td>{l.incoming ? `${l.says} it` : l.says}</td>
            <td>
              <a href={thingHref(l.id)}>{l.name}</a>
            </td>
            <td>{l.kind ?? "–"}</td>
            <td>{l.contested ? <span className="tone-major knowledge-toned">disputed</span> : l.tools.join(", ") || "–"}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function ThingPage({ id }: { id: string }) {
  const polled = usePolling((s) => catalogueApi.thing<Thing>(id, s), [id], 30_000);
  const thing = polled.data;
  const actions = usePolling((s) => (thing ? catalogueApi.actions<KindActions>(thing.kind, s) : Promise.resolve(null)), [thing?.kind], 0);
  const [tab, setTab] = useState("links");
  const [acting, setActing] = useState<KindAction | null>(null);
  const [working, setWorking] = useState(false);

  if (polled.loading) return <LoadingLine />;
  if (!thing) return <ErrorNotice error={polled.error} onRetry={polled.refresh} />;

  const tools = [...new Set(thing.details.flatMap((d) => d.tools.map((t) => t.tool)))];
  const label = thing.view.label;
  return (
    <div className="knowledge knowledge-thing">
      <header className="knowledge-head">
        <nav aria-label="Breadcrumbs" className="knowledge-crumbs">
          <a href={everythingHref}>Everything</a> › <a href={listHref(thing.kind)}>{thing.view.plural}</a> ›{" "}
          {thing.name || shortId(thing.id)}
        </nav>
        <div className="knowledge-title-row">
          <h1>{thing.name || shortId(thing.id)}</h1>
          <div className="knowledge-actions">
            <button type="button" onClick={() => setWorking(true)}>
              Work on this
            </button>
            <ActionsMenu actions={actions.data?.actions ?? []} onPick={setActing} />
            <button type="button" onClick={() => askAssistant(`Tell me about ${label.toLowerCase()} ${thing.name}`)}>
              Ask about this
            </button>
            <a className="knowledge-button-link" href={graphHref(thing.id)}>
              Open in the graph
            </a>
          </div>
        </div>
        <p className="knowledge-says">
          {thing.status && (
            <>
              <Dot tone={thing.status.tone} /> {thing.status.value}{" "}
            </>
          )}
          {label}
          {tools.length > 0 && `, known to ${tools.join(" and ")}`}
          {thing.first_seen && `; first seen ${dateTime(thing.first_seen)}`}.
        </p>
      </header>
      {polled.error && <ErrorNotice error={polled.error} onRetry={polled.refresh} />}

      {thing.disputes.length > 0 && (
        <Panel
          title="Where the tools disagree"
          actions={
            <a href={conflictHref(thing.id, thing.disputes[0].attribute)} className="knowledge-button-link">
              Read and correct
            </a>
          }
        >
          <ul className="knowledge-plain">
            {thing.disputes.map((d) => (
              <li key={d.attribute}>
                <a href={conflictHref(thing.id, d.attribute)}>{d.attribute.replace(/_/g, " ")}</a>: {d.why}
              </li>
            ))}
          </ul>
        </Panel>
      )}

      <Panel title={`${label} details`}>
        {thing.details.length === 0 ? (
          <p className="knowledge-muted">No tool has said anything about it beyond its name yet.</p>
        ) : (
          <dl className="knowledge-details">
            {thing.details.map((d) => (
              <div key={d.attribute}>
                <dt>{d.label}</dt>
                <dd>
                  {displayValue(d.value)}
                  {d.contested && <span className="tone-major knowledge-toned"> disputed: also {d.others.join(", ")}</span>}
                  <small className="knowledge-muted">
                    {" "}
                    {d.tools.length ? d.tools.map((t) => `${t.tool} ${relativeTime(t.at)}`).join(" · ") : "inferred"}
                  </small>
                </dd>
              </div>
            ))}
          </dl>
        )}
      </Panel>

      <TabsWithCounts
        label="About it"
        value={tab}
        onChange={setTab}
        tabs={[
          { id: "links", label: "Links", count: thing.links_out.length + thing.links_in.length, content: <LinksTable thing={thing} /> },
          {
            id: "history",
            label: "History",
            count: thing.history.length,
            content: thing.history.length ? (
              <table className="knowledge-table">
                <thead>
                  <tr>
                    <th scope="col">When</th>
                    <th scope="col">Tool</th>
                    <th scope="col">Record</th>
                  </tr>
                </thead>
                <tbody>
                  {thing.history.map((h, i) => (
                    <tr key={i}>
                      <td>{dateTime(h.at)}</td>
                      <td>{h.tool}</td>
                      <td>{h.record}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            ) : (
              <EmptyState title="No records yet" />
            ),
          },
          {
            id: "changes",
            label: "Changes",
            count: thing.changes.length,
            content: thing.changes.length ? (
              <ul className="knowledge-plain">
                {thing.changes.map((c) => (
                  <li key={c.id}>
                    <a href={changeHref(c.id)}>{c.says}</a> <Badge>{c.status.replace(/_/g, " ")}</Badge>{" "}
                    <span className="knowledge-muted">{dateTime(c.at)}</span>
                  </li>
                ))}
              </ul>
            ) : (
              <EmptyState title="No change has touched it">A change set that reaches it, or corrects it, is listed here.</EmptyState>
            ),
          },
          {
            id: "names",
            label: "Names in each tool",
            count: thing.known_as.length,
            content: thing.known_as.length ? (
              <table className="knowledge-table">
                <thead>
                  <tr>
                    <th scope="col">Tool</th>
                    <th scope="col">Name</th>
                    <th scope="col">Kind of name</th>
                  </tr>
                </thead>
                <tbody>
                  {thing.known_as.map((n) => (
                    <tr key={`${n.tool}:${n.alias}`}>
                      <td>{n.tool ?? "a person"}</td>
                      <td className="mono">{n.alias}</td>
                      <td>{n.kind}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            ) : (
              <EmptyState title="No other names" />
            ),
          },
        ]}
      />
      {working && <WorkOnThis thing={thing.id} onClose={() => setWorking(false)} />}
      {acting && (
        <ActionDialog
          action={acting}
          target={{ thing: thing.id }}
          onClose={() => {
            setActing(null);
            polled.refresh();
          }}
        />
      )}
    </div>
  );
}

/** The `knowledge` route: "Everything" without an id, else that thing's page. */
export function KnowledgeScreen({ route }: { route: { id?: string } }) {
  return route.id ? <ThingPage id={route.id} /> : <Everything />;
}
