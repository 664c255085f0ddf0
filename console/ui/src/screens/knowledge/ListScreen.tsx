// The `list` route: one kind's list, on a saved view when the route names one.
import { ThingList } from "./ThingList";

export function ListScreen({ route }: { route: { kind?: string; view?: string } }) {
  return <ThingList kind={route.kind ?? ""} viewId={route.view} />;
}
