// The pack registry: packs name their screens under short fragment aliases
// ("#/overview" for the network pack's wall), and the router reads both ways.

const aliasOf = new Map<string, string>(); // "pack/screen" -> alias
const screenOf = new Map<string, { pack: string; screen: string }>(); // alias -> pack screen

export function registerPackAliases(pack: string, aliases: Record<string, string>): void {
  for (const [screen, alias] of Object.entries(aliases)) {
    aliasOf.set(`${pack}/${screen}`, alias);
    screenOf.set(alias, { pack, screen });
  }
}

export function aliasFor(pack: string, screen: string): string | undefined {
  return aliasOf.get(`${pack}/${screen}`);
}

export function screenForAlias(alias: string): { pack: string; screen: string } | undefined {
  return screenOf.get(alias);
}

// The network pack's own aliases are part of the frame: the oldest links use them.
registerPackAliases("network", { incidents: "incidents", map: "network", wall: "overview", briefing: "handover" });
