// Where each node of a change's dependency graph sits: one column per depth, 270 px apart;
// within a column sorted by kind then name, centred vertically, 74 px apart.
import type { Blast } from "./types";

export const COLUMN_GAP = 270;
export const ROW_GAP = 74;
export const NODE_WIDTH = 200;
export const MAX_NODES = 40;

export interface GraphNode {
  id: string;
  kind: string;
  depth: number;
  x: number;
  y: number;
  focus: boolean;
  disputed: boolean;
}

export interface GraphEdge {
  id: string;
  from: string;
  to: string;
  label: string;
  sources: string[];
  contested: boolean;
  dashed: boolean;
  /** Drawn from a deeper node to a shallower one, so the arrow points back. */
  reversed: boolean;
}

export function graphLayout(blast: Blast, names: Record<string, string> = {}): { nodes: GraphNode[]; edges: GraphEdge[] } {
  const raw: Omit<GraphNode, "x" | "y">[] = blast.subjects.map((id) => ({ id, kind: "touched", depth: 0, focus: true, disputed: false }));
  const seen = new Set(blast.subjects);
  for (const r of blast.reached) {
    if (raw.length >= MAX_NODES) break;
    if (seen.has(r.entity_id)) continue;
    seen.add(r.entity_id);
    raw.push({ id: r.entity_id, kind: r.kind, depth: r.hops, focus: false, disputed: r.contested });
  }
  const columns = new Map<number, typeof raw>();
  for (const node of raw) columns.set(node.depth, [...(columns.get(node.depth) ?? []), node]);
  const nodes: GraphNode[] = [];
  for (const [depth, column] of [...columns.entries()].sort((a, b) => a[0] - b[0])) {
    const sorted = [...column].sort((a, b) => a.kind.localeCompare(b.kind) || (names[a.id] ?? a.id).localeCompare(names[b.id] ?? b.id));
    const top = -((sorted.length - 1) * ROW_GAP) / 2;
    sorted.forEach((node, n) => nodes.push({ ...node, x: depth * COLUMN_GAP, y: top + n * ROW_GAP }));
  }
  const depthOf = new Map(nodes.map((n) => [n.id, n.depth]));
  const edges: GraphEdge[] = blast.reached
    .filter((r) => r.from_id && depthOf.has(r.from_id) && depthOf.has(r.entity_id))
    .map((r) => ({
      id: `${r.from_id}->${r.entity_id}`,
      from: r.from_id as string,
      to: r.entity_id,
      label: (r.via[r.via.length - 1] ?? "").replace(/_/g, " "),
      sources: r.sources,
      contested: r.contested,
      dashed: !r.declared || r.via.length === 0,
      reversed: (depthOf.get(r.from_id as string) ?? 0) > (depthOf.get(r.entity_id) ?? 0),
    }));
  return { nodes, edges };
}
