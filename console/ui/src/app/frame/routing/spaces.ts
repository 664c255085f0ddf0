// The spaces registry: each space's menu entries ("apps"), which the palette offers, and the
// claim that shows the space's on-demand screen for a `space` route of its domain.
import { createElement, type ComponentType } from "react";
import type { SpaceRoute } from "../../../screens/spaces/shell/SpaceShell";
import type { Claim } from "../screens/claims";
import { onDemand } from "../screens/onDemand";
import type { Route } from "./route";

export type SpaceApp = { label: string; route: Route };
export type SpaceEntry = { id: string; pack: string; apps: SpaceApp[]; claim?: (route: Route) => Claim | null };

const NetworkSpace = onDemand(() => import("../../../screens/spaces/Space"));
const OtherSpaces = onDemand(() => import("../../../screens/spaces/OtherSpaces"));

/** One mounted screen per space, whatever its tab and item. */
function claimOf(Screen: ComponentType<{ route?: SpaceRoute }>, domain: string): (route: Route) => Claim | null {
  const Component = ({ route }: { route: Route }) => createElement(Screen, { route: { tab: route.tab, id: route.id } });
  return (route) => (route.name === "space" && route.domain === domain ? { Component, key: `space:${domain}` } : null);
}

export const SPACES: SpaceEntry[] = [
  {
    id: "network",
    pack: "network",
    claim: claimOf(NetworkSpace, "network"),
    apps: [
      { label: "Network overview", route: { name: "space", domain: "network" } },
      { label: "Incident desk", route: { name: "pack", pack: "network", screen: "incidents" } },
      { label: "Operations wall", route: { name: "pack", pack: "network", screen: "wall" } },
      { label: "Map in 3D", route: { name: "pack", pack: "network", screen: "map" } },
      { label: "Shift briefing", route: { name: "pack", pack: "network", screen: "briefing" } },
    ],
  },
  {
    id: "security",
    pack: "security",
    apps: [
      { label: "Security overview", route: { name: "space", domain: "security" } },
      { label: "Hardening of each device", route: { name: "space", domain: "security", tab: "hardening" } },
      { label: "Blocks and cut-offs in force", route: { name: "space", domain: "security", tab: "blocks" } },
    ],
  },
  {
    id: "cloud",
    pack: "cloud",
    apps: [
      { label: "Cloud overview", route: { name: "space", domain: "cloud" } },
      { label: "Cloud setups and drift", route: { name: "space", domain: "cloud", tab: "drift" } },
      { label: "Cloud accounts", route: { name: "space", domain: "cloud", tab: "accounts" } },
    ],
  },
  {
    id: "business",
    pack: "business",
    claim: claimOf(OtherSpaces, "business"),
    apps: [{ label: "Other tools overview", route: { name: "space", domain: "business" } }],
  },
];
