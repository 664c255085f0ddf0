// What the assistant is told of the screen the person is on, and how the panel names it.
import type { Route } from "./routing/route";

const LABELS: Record<string, string> = {
  home: "Home", knowledge: "Knowledge", list: "a list", cases: "Cases", case: "a case", changes: "Changes", change: "a change",
  settings: "Settings", connections: "Connections", store: "the Store", conflicts: "Conflicts", graph: "the graph",
};

export function askContext(route: Route, experience: string): Record<string, unknown> {
  const context: Record<string, unknown> = { screen: route.name === "pack" ? route.screen : route.name, experience };
  if ((route.name === "pack" || route.name === "sent" || route.name === "case") && route.id) context.case_id = route.id;
  if (route.name === "knowledge" && route.id) context.entity_id = route.id;
  if (route.name === "space") Object.assign(context, { space: route.domain, section: route.tab });
  if (route.name === "change" && route.id) context.change_id = route.id;
  return context;
}

export function lookingAt(route: Route): string {
  if (route.name === "space") return route.domain ?? "a space";
  if (route.name === "pack") return route.screen ?? "a screen";
  return LABELS[route.name] ?? route.name;
}
