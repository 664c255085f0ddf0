// The spaces registry: each space's menu entries ("apps"), which the palette offers.
import type { Route } from "./route";

export type SpaceApp = { label: string; route: Route };
export type SpaceEntry = { id: string; pack: string; apps: SpaceApp[] };

export const SPACES: SpaceEntry[] = [
  {
    id: "network",
    pack: "network",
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
      { label: "Hardening of each device", route: { name: "space", domain: "security", tab: "posture" } },
      { label: "Blocks and cut-offs in force", route: { name: "space", domain: "security", tab: "containment" } },
    ],
  },
  {
    id: "cloud",
    pack: "cloud",
    apps: [
      { label: "Cloud overview", route: { name: "space", domain: "cloud" } },
      { label: "Cloud setups and drift", route: { name: "space", domain: "cloud", tab: "setups" } },
      { label: "Cloud accounts", route: { name: "space", domain: "cloud", tab: "accounts" } },
    ],
  },
  {
    id: "business",
    pack: "business",
    apps: [{ label: "Other tools overview", route: { name: "space", domain: "business" } }],
  },
];
