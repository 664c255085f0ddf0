// The route record and its one storage, the URL fragment: parsing and its inverse.
import { aliasFor, screenForAlias } from "./packs";

export type Route = {
  name: string;
  id?: string;
  tab?: string;
  focus?: string;
  kind?: string;
  view?: string;
  domain?: string;
  pack?: string;
  screen?: string;
  request?: string;
};

const LIST_KIND = /^[a-z][a-z0-9_]*$/;
const SPACE_DOMAIN = /^[a-z][a-z0-9-]*$/;

// Names whose route is the name itself with no members.
const PLAIN = new Set([
  "start", "cases", "portals", "simulator", "pulse", "changes", "autonomy", "ask", "models", "keys", "usage",
  "view", "settings", "security", "people", "rules", "customers",
]);

/** Decodes a URL component; a malformed escape keeps the raw text instead of throwing. */
export function safeDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function only<T extends Record<string, unknown>>(record: T): T {
  for (const key of Object.keys(record)) if (record[key] === undefined || record[key] === "") delete record[key];
  return record;
}

export function parseFragment(fragment: string): Route {
  let text = fragment.startsWith("#") ? fragment.slice(1) : fragment;
  if (text.startsWith("/")) text = text.slice(1);
  const mark = text.indexOf("?");
  const path = mark < 0 ? text : text.slice(0, mark);
  const query = new URLSearchParams(mark < 0 ? "" : text.slice(mark + 1));
  const [name = "", first, second, ...rest] = path.split("/");
  const q = (key: string) => query.get(key) ?? undefined;

  const aliased = screenForAlias(name);
  if (aliased) {
    return only({ name: "pack", ...aliased, id: first === undefined ? undefined : safeDecode(first), tab: q("tab"), focus: q("focus") });
  }
  switch (name) {
    case "p": {
      if (!first || !second) return { name: "home" };
      const id = rest.length ? safeDecode(rest.join("/")) : undefined;
      return only({ name: "pack", pack: first, screen: second, id, tab: q("tab"), focus: q("focus") });
    }
    case "case":
      return first ? only({ name: "case", id: first, tab: q("tab") }) : { name: "cases" };
    case "change":
      return first ? { name: "change", id: first } : { name: "changes" };
    case "sent":
    case "graph":
    case "connections":
      return only({ name, id: first });
    case "conflicts":
      return only({ name, id: first === undefined ? undefined : safeDecode(first) });
    case "store":
      return only({ name, tab: first });
    case "reports":
    case "service":
      return { name: "reports" };
    case "learned":
      return { name: "learned", tab: first === "problems" ? "problems" : "patterns" };
    case "patterns":
    case "problems":
      return { name: "learned", tab: name };
    case "everything":
      return { name: "knowledge" };
    case "knowledge":
    case "thing": {
      // Ids are encoded, so one holding "/" is one segment; read every segment to be safe.
      const id = first === undefined ? undefined : safeDecode([first, second, ...rest].filter((p) => p !== undefined).join("/"));
      return only({ name: "knowledge", id });
    }
    case "list":
      return first && LIST_KIND.test(first) ? only({ name: "list", kind: first, view: q("view") }) : { name: "knowledge" };
    case "space": {
      if (!first || !SPACE_DOMAIN.test(first)) return { name: "home" };
      const id = rest.length ? safeDecode(rest.join("/")) : undefined;
      return only({ name: "space", domain: first, tab: second, id });
    }
    case "connect-ai":
      return only({ name: "connect-ai", request: q("request") });
    default:
      return PLAIN.has(name) ? { name } : { name: "home" };
  }
}

function withQuery(base: string, members: [string, string | undefined][]): string {
  const query = new URLSearchParams();
  for (const [key, value] of members) if (value) query.set(key, value);
  const text = query.toString();
  return text ? `${base}?${text}` : base;
}

const segment = (value: string | undefined, encode = false) =>
  value ? "/" + (encode ? encodeURIComponent(value) : value) : "";

export function formatRoute(route: Route): string {
  switch (route.name) {
    case "pack": {
      const pack = route.pack ?? "";
      const screen = route.screen ?? "";
      const alias = aliasFor(pack, screen);
      const base = alias ? `#/${alias}` : `#/p/${pack}/${screen}`;
      return withQuery(base + segment(route.id, true), [["tab", route.tab], ["focus", route.focus]]);
    }
    case "knowledge":
      return route.id ? `#/thing/${encodeURIComponent(route.id)}` : "#/everything";
    case "learned":
      return route.tab === "problems" ? "#/learned/problems" : "#/learned";
    case "conflicts":
      return "#/conflicts" + segment(route.id, true);
    case "space":
      return `#/space/${route.domain ?? ""}` + segment(route.tab) + segment(route.id, true);
    case "case":
      return route.id ? withQuery(`#/case/${route.id}`, [["tab", route.tab]]) : "#/cases";
    case "change":
      return route.id ? `#/change/${route.id}` : "#/changes";
    case "sent":
    case "graph":
    case "connections":
      return `#/${route.name}` + segment(route.id);
    case "store":
      return "#/store" + segment(route.tab);
    case "list":
      return withQuery(`#/list/${route.kind ?? ""}`, [["view", route.view]]);
    case "connect-ai":
      return withQuery("#/connect-ai", [["request", route.request]]);
    default:
      return `#/${route.name}`;
  }
}
