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
import { SecurityScreen } from "../../../screens/security/SecurityScreen";
import { PeopleScreen } from "../../../screens/people/PeopleScreen";
import { YourView } from "../../../screens/view/YourView";
import { ListScreen } from "../../../screens/knowledge/ListScreen";
import { KnowledgeScreen } from "../../../screens/knowledge/ThingPage";
import { AskPage } from "../../../screens/assistant/AskPage";
import { AutonomyScreen } from "../../../screens/autonomy/AutonomyScreen";
import { ServiceReportScreen } from "../../../screens/reports/ServiceReportScreen";
import { SimulatorScreen } from "../../../screens/simulator/SimulatorScreen";
import { ConnectionsClaim, StoreClaim } from "./toolScreens";
import { Portals } from "../../../screens/portals/Portals";
import { Home } from "../../../screens/home/Home";
import { FirstStart } from "../../../screens/start/FirstStart";
import { SPACES } from "../routing/spaces";
// The on-demand spaces share the space shell, so all of it loads with the main bundle:
// a piece that only they imported would be split off into a chunk of its own.
import "../../../screens/spaces/shell/ActivityList";
import "../../../screens/spaces/shell/DecisionCards";
import "../../../screens/spaces/shell/estate";
import "../../../screens/spaces/shell/Figures";
import "../../../screens/spaces/shell/FindBar";
import "../../../screens/spaces/shell/FirstLoad";
import "../../../screens/spaces/shell/SpaceDrawer";
import "../../../screens/spaces/shell/SpaceShell";
import "../../../screens/spaces/shell/SpaceTable";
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
  security: SecurityScreen,
  people: PeopleScreen,
  view: YourView,
  knowledge: KnowledgeScreen,
  list: ListScreen,
  ask: AskPage,
  autonomy: AutonomyScreen,
  reports: ServiceReportScreen,
  simulator: SimulatorScreen,
  connections: ConnectionsClaim,
  store: StoreClaim,
  portals: Portals,
  home: Home,
  start: FirstStart,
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
const Wall = onDemand(() => import("../../../screens/wall/Wall"));
const MapScreen = onDemand(() => import("../../../screens/map/Map"));

const packScreens: Record<string, ComponentType<{ route: Route }>> = {
  "network/incidents": ({ route }) => <Incidents route={{ id: route.id, tab: route.tab }} />,
  "network/briefing": () => <Handover />,
  "network/wall": () => <Wall />,
  "network/map": ({ route }) => <MapScreen route={{ focus: route.focus }} />,
};

const claimants: Claimant[] = [
  (route) => (byName[route.name] ? { Component: byName[route.name] } : null),
  (route) => {
    const screen = route.name === "pack" ? `${route.pack}/${route.screen}` : "";
    return packScreens[screen] ? { Component: packScreens[screen], key: `pack:${screen}` } : null;
  },
  (route) => {
    for (const space of SPACES) {
      const found = space.claim?.(route);
      if (found) return found;
    }
    return null;
  },
];

export function claim(route: Route): Claim | null {
  for (const claimant of claimants) {
    const found = claimant(route);
    if (found) return found;
  }
  return null;
}
