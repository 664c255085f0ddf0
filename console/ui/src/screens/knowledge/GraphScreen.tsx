// The graph: what the knowledge layer links around one thing, as the dependency graph or,
// where tools gave coordinates, on a map; a side panel on the thing chosen.
import { useEffect, useRef, useState } from "react";
import { api } from "../../shared/api/client";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { knowledgeApi } from "../../shared/api/knowledgeClient";
import { isAbort } from "../../shared/api/ApiError";
import { usePolling } from "../../shared/api/usePolling";
import { humanise, pluralCount } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { SideDrawer } from "../../shared/widgets/SideDrawer";
import { ReachGraph } from "../../changes/ReachGraph";
import type { Blast } from "../../changes/types";
import { mapLayout, MAP_HEIGHT, MAP_WIDTH } from "./knowledgeRules";
import { conflictHref, graphHref, thingHref } from "./links";
import { askAssistant } from "./ThingPage";
import type { Thing } from "./types";
import "./learned.css";

interface GraphNode {
  id: string;
  kind: string;
  name: string;
  depth: number;
  disputed: boolean;
}

interface GraphEdge {
  id: string;
  source: string;
  target: string;
  says: string;
  impact: string;
  declared: boolean;
  status: string;
  sources: string[];
}

export interface Graph {
  origin: string;
  nodes: GraphNode[];
  edges: GraphEdge[];
  more: { kind: string; depth: number; count: number }[];
  tools: string[];
  known_to: string[];
  truncated: boolean;
  geo: Record<string, { lat: number; lon: number }>;
}

interface Example {
  id: string;
  kind: string;
  name: string;
  tools: string[];
  contested: boolean;
}

/** The graph as the Commit Deck's dependency graph draws it: each thing reached from one a hop nearer. */
export function asBlast(graph: Graph): Blast {
  const depth = new Map(graph.nodes.map((n) => [n.id, n.depth]));
  const reached = graph.nodes
    .filter((n) => n.id !== graph.origin)
    .map((n) => {
      const edge = graph.edges.find(
        (e) => (e.source === n.id && depth.get(e.target) === n.depth - 1) || (e.target === n.id && depth.get(e.source) === n.depth - 1),
      );
      return {
        entity_id: n.id, kind: n.kind, via: edge ? [edge.says] : [], hops: n.depth,
        from_id: edge ? (edge.source === n.id ? edge.target : edge.source) : null,
        sources: edge?.sources ?? [], confidence: 1, declared: edge?.declared ?? false,
        contested: n.disputed || edge?.status === "contested",
      };
    });
  return { says: "", by_kind: {}, tools: graph.tools, unknown: [], subjects: [graph.origin], reached, truncated: graph.truncated };
}

function Search({ onStart }: { onStart: (id: string) => void }) {
  const [text, setText] = useState("");
  const [found, setFound] = useState<{ id: string; kind: string; name: string }[]>([]);
  const running = useRef<AbortController | null>(null);
  useEffect(() => {
    running.current?.abort();
    if (text.trim().length < 2) {
      setFound([]);
      return undefined;
    }
    const controller = new AbortController();
    running.current = controller;
    api.search<{ things: { id: string; kind: string; name: string }[] }>(text.trim(), controller.signal).then(
      (r) => !controller.signal.aborted && setFound(r.things.slice(0, 8)),
      (error) => !isAbort(error) && setFound([]),
    );
    return () => controller.abort();
  }, [text]);
  return (
    <div className="graph-search">
      <label>
        Find something to start from
        <input type="search" value={text} onChange={(e) => setText(e.target.value)} placeholder="Find anything: an account, a device, a table…" />
      </label>
      {found.length > 0 && (
        <ul aria-label="Found">
          {found.map((t) => (
            <li key={t.id}>
              <button type="button" onClick={() => onStart(t.id)}>
                {humanise(t.kind)} {t.name}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function MapView({ graph }: { graph: Graph }) {
  const placed = mapLayout(graph.geo) ?? [];
  const at = new Map(placed.map((p) => [p.id, p]));
  const names = new Map(graph.nodes.map((n) => [n.id, n]));
  return (
    <>
      <svg className="graph-map" viewBox={`0 0 ${MAP_WIDTH} ${MAP_HEIGHT}`} role="img" aria-label="Map of the things with coordinates">
        {graph.edges.filter((e) => at.has(e.source) && at.has(e.target)).map((e) => (
          <line key={e.id} x1={at.get(e.source)!.x} y1={at.get(e.source)!.y} x2={at.get(e.target)!.x} y2={at.get(e.target)!.y}
            className={e.status === "contested" ? "graph-map-link contested" : "graph-map-link"} />
        ))}
        {placed.map((p) => {
          const node = names.get(p.id);
          const origin = p.id === graph.origin;
          return (
            <g key={p.id} className={`graph-map-thing${origin ? " origin" : ""}${node?.disputed ? " disputed" : ""}`}>
              <circle cx={p.x} cy={p.y} r={origin ? 6 : 4} />
              <text x={p.x + 8} y={p.y - 6}>{node?.name ?? p.id}</text>
            </g>
          );
        })}
      </svg>
      <p className="frame-muted">
        {placed.length} of {graph.nodes.length} things have coordinates the tools gave; the rest are in the graph, not placed by a guess.
      </p>
    </>
  );
}

function Summary({ graph }: { graph: Graph }) {
  const others = graph.nodes.length - 1;
  const tools = graph.known_to;
  return (
    <p>
      {others > 0 ? (
        <>
          {pluralCount(graph.nodes.length, "thing")}, from {graph.tools.join(", ") || "no tool yet"}
        </>
      ) : (
        <>
          Nothing else is linked to it yet; {tools.join(" and ") || "no tool"} know{tools.length === 1 ? "s" : ""} it
        </>
      )}
      {graph.truncated && "; more are linked than shown (counted in the dashed cards)"}.{" "}
      <a href={thingHref(graph.origin)}>Open in the Explorer</a>
    </p>
  );
}

function ThingPanel({ id, onClose, onStart }: { id: string | null; onClose: () => void; onStart: (id: string) => void }) {
  const thing = usePolling((s) => (id ? catalogueApi.thing<Thing>(id, s) : Promise.resolve(null)), [id], 0);
  const t = thing.data;
  const links = t ? t.links_in.length + t.links_out.length : 0;
  const tools = t ? [...new Set(t.details.flatMap((d) => d.tools.map((x) => x.tool)))] : [];
  return (
    <SideDrawer open={id != null} onOpenChange={(open) => !open && onClose()} title={t?.name ?? "…"}>
      {thing.loading && <LoadingLine />}
      {thing.error && <ErrorNotice error={thing.error} />}
      {t && (
        <div className="graph-thing">
          <p>
            {humanise(t.kind)} {t.status && <Badge tone={t.status.tone}>{humanise(t.status.value)}</Badge>}
          </p>
          {t.disputes.map((d) => (
            <p key={d.attribute}>
              <Badge tone="minor">Drift</Badge> The tools disagree on {humanise(d.attribute)}: {d.why}{" "}
              <a href={conflictHref(t.id, d.attribute)}>Read it</a>
            </p>
          ))}
          <dl>
            {t.details.map((d) => (
              <div key={d.attribute}>
                <dt>{d.label}</dt>
                <dd className={d.contested ? "tone-text-minor" : undefined}>
                  {String(d.value)} {d.contested && `(${d.others.join(", ")}; ${d.tools.map((x) => x.tool).join(", ")})`}
                </dd>
              </div>
            ))}
          </dl>
          <p className="frame-muted">
            {pluralCount(links, "link")} · known to {tools.join(", ") || "no tool"} · {pluralCount(t.changes.length, "change")}
          </p>
          <a href={thingHref(t.id)}>Open its page</a>{" "}
          <button type="button" onClick={() => onStart(t.id)}>Start the graph here</button>{" "}
          <button type="button" onClick={() => askAssistant(`Tell me about ${t.name}`)}>Ask about this</button>
        </div>
      )}
    </SideDrawer>
  );
}

export function GraphScreen({ start, engineer, onStart }: { start?: string; engineer: boolean; onStart: (id: string) => void }) {
  const graph = usePolling((s) => (start ? api.graph<Graph>(start, 2, 120, s) : Promise.resolve(null)), [start], 30_000);
  const first = usePolling((s) => knowledgeApi.firstSight<{ together: { examples: Example[] } }>(s), [], 60_000);
  const [view, setView] = useState<"graph" | "map">("graph");
  const [chosen, setChosen] = useState<string | null>(null);
  const g = graph.data;
  const mappable = g ? Object.keys(g.geo).length >= 2 : false;
  const start_ = (id: string) => {
    setChosen(null);
    onStart(id);
  };
  return (
    <div className="learned">
      <header>
        <p className="frame-eyebrow">Work</p>
        <h1>Graph</h1>
        <p className="frame-muted">
          {engineer
            ? "The Dezavad Eride: everything the knowledge layer links, from every connected tool, a few relations from where you start. Arrows point the way a change travels (from the pack that declares the relation); dashed links are undeclared; what the tools disagree about is marked."
            : "How the things in your tools connect, and where the tools disagree."}
        </p>
      </header>
      <Search onStart={start_} />
      {!start && (
        <Panel title="Start from what two tools know together">
          {first.loading && <LoadingLine />}
          {first.error && <ErrorNotice error={first.error} onRetry={first.refresh} />}
          {first.data?.together.examples.length === 0 && (
            <EmptyState title="Nothing is known to two tools yet">
              Connect a second tool that knows the same things (an account in your database and in billing, a device in
              monitoring and in inventory): they are joined here by what each calls them.
            </EmptyState>
          )}
          <ul className="graph-examples">
            {first.data?.together.examples.map((e) => (
              <li key={e.id}>
                <a href={graphHref(e.id)}>
                  {humanise(e.kind)} {e.name}
                </a>{" "}
                <span className="frame-muted">{e.tools.join(", ")}</span> {e.contested && <Badge tone="minor">tools disagree</Badge>}
              </li>
            ))}
          </ul>
        </Panel>
      )}
      {start && graph.loading && <LoadingLine />}
      {start && graph.error && <ErrorNotice error={graph.error} onRetry={graph.refresh} />}
      {g && (
        <>
          {mappable && (
            <SegmentedChoice<"graph" | "map"> label="Show as" value={view} onChange={setView}
              options={[{ value: "graph", label: "Graph" }, { value: "map", label: "Map" }]} />
          )}
          {mappable && view === "map" ? (
            <MapView graph={g} />
          ) : (
            <div className="graph-drawing">
              <ReachGraph blast={asBlast(g)} known={Object.fromEntries(g.nodes.map((n) => [n.id, n.name]))} onChoose={setChosen} />
              {g.more.map((m) => (
                <span key={`${m.kind}:${m.depth}`} className="graph-more">+{m.count} not shown · {humanise(m.kind)}</span>
              ))}
            </div>
          )}
          <Summary graph={g} />
        </>
      )}
      <ThingPanel id={chosen} onClose={() => setChosen(null)} onStart={start_} />
    </div>
  );
}
