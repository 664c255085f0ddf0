// The dependency graph of what a change reaches, drawn as SVG at the laid-out positions,
// fitted to the view; names come from the knowledge service ("…" until, or unless, they do).
import { useEffect, useState } from "react";
import { api } from "../shared/api/client";
import { humanise } from "../shared/text/format";
import { graphLayout, NODE_WIDTH } from "./graphLayout";
import { thingHref } from "./links";
import type { Blast } from "./types";

const NODE_HEIGHT = 48;

function useNames(ids: string[]): Record<string, string> {
  const [names, setNames] = useState<Record<string, string>>({});
  const key = ids.join("\n");
  useEffect(() => {
    const controller = new AbortController();
    for (const id of ids)
      api
        .entity<{ display_name?: string }>(id, controller.signal)
        .then((found) => found.display_name && setNames((known) => ({ ...known, [id]: found.display_name as string })))
        .catch(() => undefined); // a name that cannot be read stays "…"
    return () => controller.abort();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  return names;
}

/** With `known` names the graph reads none itself; with `onChoose` a node is chosen in place, not opened. */
export function ReachGraph({ blast, known, onChoose }: { blast: Blast; known?: Record<string, string>; onChoose?: (id: string) => void }) {
  const first = graphLayout(blast);
  const fetched = useNames(known ? [] : first.nodes.map((n) => n.id));
  const names = known ?? fetched;
  const { nodes, edges } = graphLayout(blast, names);
  const at = new Map(nodes.map((n) => [n.id, n]));
  const xs = nodes.flatMap((n) => [n.x, n.x + NODE_WIDTH]);
  const ys = nodes.flatMap((n) => [n.y - NODE_HEIGHT / 2, n.y + NODE_HEIGHT / 2]);
  const [minX, maxX, minY, maxY] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  const padX = (maxX - minX) * 0.2;
  const padY = (maxY - minY) * 0.2 + 10;
  const viewBox = `${minX - padX} ${minY - padY} ${maxX - minX + 2 * padX} ${maxY - minY + 2 * padY}`;
  return (
    <svg className="reach-graph" viewBox={viewBox} role="img" aria-label="What it reaches, as a graph">
      <defs>
        <pattern id="reach-grid" width="24" height="24" patternUnits="userSpaceOnUse">
          <circle cx="1" cy="1" r="1" className="reach-grid-dot" />
        </pattern>
        <marker id="reach-arrow" viewBox="0 0 10 10" refX="10" refY="5" markerWidth="8" markerHeight="8" orient="auto-start-reverse">
          <path d="M0,0 L10,5 L0,10 z" className="reach-arrow" />
        </marker>
      </defs>
      <rect x={minX - padX} y={minY - padY} width={maxX - minX + 2 * padX} height={maxY - minY + 2 * padY} fill="url(#reach-grid)" />
      {edges.map((edge) => {
        const from = at.get(edge.from)!;
        const to = at.get(edge.to)!;
        const [a, b] = edge.reversed ? [from.x, to.x + NODE_WIDTH] : [from.x + NODE_WIDTH, to.x];
        return (
          <g key={edge.id} className={`reach-edge${edge.contested ? " contested" : ""}${edge.dashed ? " dashed" : ""}`}>
            <line x1={a} y1={from.y} x2={b} y2={to.y} markerEnd="url(#reach-arrow)" />
            <text x={(a + b) / 2} y={(from.y + to.y) / 2 - 6} textAnchor="middle">
              {[edge.label, ...edge.sources].filter(Boolean).join(" · ")}
            </text>
          </g>
        );
      })}
      {nodes.map((node) => (
        <a
          key={node.id}
          href={thingHref(node.id)}
          aria-label={`${humanise(node.kind)} ${names[node.id] ?? "…"}`}
          onClick={onChoose && ((event) => {
            event.preventDefault();
            onChoose(node.id);
          })}
        >
          <g className={`reach-node${node.focus ? " focus" : ""}${node.disputed ? " disputed" : ""}`}>
            <rect x={node.x} y={node.y - NODE_HEIGHT / 2} width={NODE_WIDTH} height={NODE_HEIGHT} rx="8" />
            <text x={node.x + 10} y={node.y - 4} className="reach-node-kind">
              {humanise(node.kind)}
            </text>
            <text x={node.x + 10} y={node.y + 14}>
              {names[node.id] ?? "…"}
              {node.disputed ? " · tools disagree" : ""}
            </text>
          </g>
        </a>
      ))}
    </svg>
  );
}
