// Any JSON value as a tree for the curious: objects and arrays fold, and from the
// third level down they start folded. Values JSON cannot hold show as their text.
import type { ReactNode } from "react";

/** Levels shown unfolded at first: the value itself and its members. */
export const OPEN_LEVELS = 2;

type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

function asJson(value: unknown): { json: Json } | { text: string } {
  try {
    const text = JSON.stringify(value);
    return text === undefined ? { text: String(value) } : { json: JSON.parse(text) as Json };
  } catch {
    return { text: String(value) }; // a cycle, or a BigInt
  }
}

function countWords(value: Json[] | { [key: string]: Json }): string {
  const n = Array.isArray(value) ? value.length : Object.keys(value).length;
  const noun = Array.isArray(value) ? "item" : "key";
  return `${n} ${noun}${n === 1 ? "" : "s"}`;
}

function JsonNode({ value, level, label }: { value: Json; level: number; label?: ReactNode }) {
  const key = label !== undefined && <span className="json-key">{label}: </span>;
  if (value === null || typeof value !== "object")
    return (
      <div className="json-line">
        {key}
        <span className={`json-${value === null ? "null" : typeof value}`}>{JSON.stringify(value)}</span>
      </div>
    );
  const [open, close] = Array.isArray(value) ? ["[", "]"] : ["{", "}"];
  const entries: [string, Json][] = Array.isArray(value) ? value.map((v, n) => [String(n), v]) : Object.entries(value);
  if (!entries.length)
    return (
      <div className="json-line">
        {key}
        {open + close}
      </div>
    );
  return (
    <details className="json-branch" open={level <= OPEN_LEVELS}>
      <summary>
        {key}
        {open}
        <span className="json-count"> {countWords(value)} </span>
        <span className="json-folded">{close}</span>
      </summary>
      <div className="json-members">
        {entries.map(([name, member]) => (
          <JsonNode key={name} value={member} level={level + 1} label={Array.isArray(value) ? undefined : JSON.stringify(name)} />
        ))}
      </div>
      <div className="json-line">{close}</div>
    </details>
  );
}

export function JsonViewer({ value }: { value: unknown }) {
  const shown = asJson(value);
  return (
    <div className="json-viewer mono">{"json" in shown ? <JsonNode value={shown.json} level={1} /> : shown.text}</div>
  );
}
