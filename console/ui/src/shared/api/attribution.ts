// Operator attribution: without a session, actions carry the name the person
// gave as `by`, in the query of reads and deletes, in the body of writes.
import { sessionToken } from "../session/sessionStore";

const OPERATOR_KEY = "vostrelane.operator";

export function operatorName(): string | null {
  if (sessionToken()) return null;
  const name = (localStorage.getItem(OPERATOR_KEY) ?? "").trim();
  return name || null;
}

export function setOperatorName(name: string): void {
  const trimmed = name.trim();
  if (trimmed) localStorage.setItem(OPERATOR_KEY, trimmed);
  else localStorage.removeItem(OPERATOR_KEY);
}

export function withOperatorQuery(path: string, name: string | null = operatorName()): string {
  if (!name) return path;
  const query = path.indexOf("?");
  if (query >= 0 && new URLSearchParams(path.slice(query + 1)).has("by")) return path;
  return `${path}${query >= 0 ? "&" : "?"}by=${encodeURIComponent(name)}`;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (value === null || typeof value !== "object" || Array.isArray(value)) return false;
  const proto = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}

export function withOperatorBody<T>(body: T, name: string | null = operatorName()): T | (T & { by: string }) {
  if (!name || !isPlainObject(body) || "by" in body) return body;
  return { ...body, by: name };
}
