// The dependency graph of what a change reaches, in React Flow at the laid-out positions:
// fitted to the view, panned and zoomed on a dotted grid; each node links to the entity.
// Names come from the knowledge service ("…" until, or unless, they do).
import "@xyflow/react/dist/base.css";
import { Background, BackgroundVariant, Handle, MarkerType, Position, ReactFlow } from "@xyflow/react";
import type { Edge, Node, NodeProps } from "@xyflow/react";
import { useEffect, useMemo, useState } from "react";
import { api } from "../shared/api/client";
import { humanise } from "../shared/text/format";
import { graphLayout, NODE_WIDTH } from "./graphLayout";
import type { GraphEdge, GraphNode } from "./graphLayout";
import { thingHref } from "./links";
import type { Blast } from "./types";

export const NODE_HEIGHT = 48;
const GRID = 24;

type ReachNodeData = { node: GraphNode; name: string; onChoose?: (id: string) => void };
type ReachNode = Node<ReachNodeData, "reach">;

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

function ReachNodeView({ data: { node, name, onChoose } }: NodeProps<ReachNode>) {
  const kind = humanise(node.kind);
  return (
    <a href={thingHref(node.id)}
      aria-label={`${kind} ${name}`}
      onClick={onChoose && ((event) => {
        event.preventDefault();
        onChoose(node.id);
      })}
      className={`reach-node${node.focus ? " focus" : ""}${node.disputed ? " disputed" : ""}`}
      style={{ width: NODE_WIDTH, height: NODE_HEIGHT }}>
      {/* Edges leave to the right and arrive from the left; a reversed one the other way round. */}
      <Handle type="target" position={Position.Left} id="in" isConnectable={false} />
      <Handle type="source" position={Position.Right} id="out" isConnectable={false} />
      <Handle type="target" position={Position.Right} id="back-in" isConnectable={false} />
      <Handle type="source" position={Position.Left} id="back-out" isConnectable={false} />
      <span className="reach-node-kind">{kind}</span>{" "}
      <span className="reach-node-name">
        {name}
        {node.disputed ? " · tools disagree" : ""}
      </span>
    </a>
  );
}

const nodeTypes = { reach: ReachNodeView };

/** React Flow's nodes and edges for the laid-out graph; exported for tests. */
export function flowElements(
  nodes: GraphNode[], edges: GraphEdge[], names: Record<string, string>, onChoose?: (id: string) => void,
): { nodes: ReachNode[]; edges: Edge[] } {
  return {
    nodes: nodes.map((node) => ({
      id: node.id,
      type: "reach",
      position: { x: node.x, y: node.y - NODE_HEIGHT / 2 },
      data: { node, name: names[node.id] ?? "…", onChoose },
      width: NODE_WIDTH,
      height: NODE_HEIGHT,
    })),
    edges: edges.map((edge) => ({
      id: edge.id,
      source: edge.from,
      target: edge.to,
      sourceHandle: edge.reversed ? "back-out" : "out",
      targetHandle: edge.reversed ? "back-in" : "in",
      label: [edge.label, ...edge.sources].filter(Boolean).join(" · "),
      animated: edge.contested,
      className: `reach-edge${edge.contested ? " contested" : ""}${edge.dashed ? " dashed" : ""}`,
      markerEnd: { type: MarkerType.ArrowClosed, width: 16, height: 16 },
    })),
  };
}

/** With `known` names the graph reads none itself; with `onChoose` a node is chosen in place, not opened. */
export function ReachGraph({ blast, known, onChoose }: { blast: Blast; known?: Record<string, string>; onChoose?: (id: string) => void }) {
  const first = graphLayout(blast);
  const fetched = useNames(known ? [] : first.nodes.map((n) => n.id));
  const names = known ?? fetched;
  // React Flow measures its nodes again whenever it is handed new ones: hand it
  // new ones only when the reach or a name changed, not on every poll of the page.
  const reachKey = JSON.stringify(blast);
  const namesKey = JSON.stringify(names);
  const { nodes, edges } = useMemo(() => {
    const laid = graphLayout(blast, names);
    return flowElements(laid.nodes, laid.edges, names, onChoose);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [reachKey, namesKey, onChoose]);
  return (
    <div className="reach-graph" role="figure" aria-label="What it reaches, as a graph">
      <ReactFlow nodes={nodes} edges={edges} nodeTypes={nodeTypes} fitView fitViewOptions={{ padding: 0.2 }}
        minZoom={0.2} maxZoom={1.25} nodesDraggable={false} nodesConnectable={false} nodesFocusable={false}
        edgesFocusable={false} elementsSelectable={false} proOptions={{ hideAttribution: true }}>
        <Background variant={BackgroundVariant.Dots} gap={GRID} />
      </ReactFlow>
    </div>
  );
}
