// Which component shows a route. Screens register here as they land; a route that
// nothing claims shows an empty content area inside the frame.
import type { ComponentType } from "react";
import type { Route } from "../routing/route";
import { SettingsScreen } from "../settings/SettingsScreen";
import { SecurityStandIn } from "./SecurityStandIn";
import { ConnectionsClaim, StoreClaim } from "./toolScreens";

export type Claim = { Component: ComponentType<{ route: Route }> };

type Claimant = (route: Route) => Claim | null;

const byName: Record<string, ComponentType<{ route: Route }>> = {
  settings: SettingsScreen,
  security: SecurityStandIn,
  connections: ConnectionsClaim,
  store: StoreClaim,
};

// The on-demand screens (the wall, the network scene, the map, the incident desk, the
// shift briefing and the four spaces) each add one line here, in the form
//   wall: onDemand(() => import("../../../screens/wall/Wall")),
// and a claimant for their pack or space route below.
const claimants: Claimant[] = [(route) => (byName[route.name] ? { Component: byName[route.name] } : null)];

export function claim(route: Route): Claim | null {
  for (const claimant of claimants) {
    const found = claimant(route);
    if (found) return found;
  }
  return null;
}
