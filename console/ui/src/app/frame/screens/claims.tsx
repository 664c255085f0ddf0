// Which component shows a route. Screens register here as they land; a route that
// nothing claims shows an empty content area inside the frame.
import type { ComponentType } from "react";
import { CaseList } from "../../../cases/CaseList";
import { CaseRouter } from "../../../cases/CaseRouter";
import { SentScreen } from "../../../cases/SentScreen";
import { ChangePage } from "../../../changes/ChangePage";
import { Deck } from "../../../changes/Deck";
import type { Route } from "../routing/route";
import { SettingsScreen } from "../settings/SettingsScreen";
import { onDemand } from "./onDemand";
import { SecurityStandIn } from "./SecurityStandIn";
import { ListScreen } from "../../../screens/knowledge/ListScreen";
import { KnowledgeScreen } from "../../../screens/knowledge/ThingPage";
import { AskPage } from "../../../screens/assistant/AskPage";
import { ConnectionsClaim, StoreClaim } from "./toolScreens";
import { ConflictsClaim, GraphClaim, KeysClaim, LearnedClaim, ModelsClaim, PulseClaim, UsageClaim } from "./knowledgeScreens";

/** `key` keeps one screen mounted across routes that share it (the desk across its incidents). */
export type Claim = { Component: ComponentType<{ route: Route }>; key?: string };

type Claimant = (route: Route) => Claim | null;

const byName: Record<string, ComponentType<{ route: Route }>> = {
  cases: CaseList,
  case: ({ route }) => <CaseRouter id={route.id ?? ""} tab={route.tab} />,
  sent: ({ route }) => <SentScreen id={route.id} />,
  changes: Deck,
  change: ({ route }) => <ChangePage id={route.id ?? ""} />,
  settings: SettingsScreen,
  security: SecurityStandIn,
  knowledge: KnowledgeScreen,
  list: ListScreen,
  ask: AskPage,
  connections: ConnectionsClaim,
  store: StoreClaim,
  learned: LearnedClaim,
  conflicts: ConflictsClaim,
  pulse: PulseClaim,
  keys: KeysClaim,
  usage: UsageClaim,
  graph: GraphClaim,
  models: ModelsClaim,
};

// The on-demand screens (the wall, the network scene, the map, the incident desk, the
// shift briefing and the four spaces) each add one line here, in the form
//   wall: onDemand(() => import("../../../screens/wall/Wall")),
// and a claimant for their pack or space route below.
const Incidents = onDemand(() => import("../../../screens/incidents/Incidents"));
const Handover = onDemand(() => import("../../../screens/handover/Handover"));

const packScreens: Record<string, ComponentType<{ route: Route }>> = {
  "network/incidents": ({ route }) => <Incidents route={{ id: route.id, tab: route.tab }} />,
  "network/briefing": () => <Handover />,
};

const claimants: Claimant[] = [
  (route) => (byName[route.name] ? { Component: byName[route.name] } : null),
  (route) => {
    const screen = route.name === "pack" ? `${route.pack}/${route.screen}` : "";
    return packScreens[screen] ? { Component: packScreens[screen], key: `pack:${screen}` } : null;
  },
];

export function claim(route: Route): Claim | null {
  for (const claimant of claimants) {
    const found = claimant(route);
    if (found) return found;
  }
  return null;
}
