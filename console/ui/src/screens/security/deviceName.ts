// What a session's device is called, from the user-agent text it started with.

const BROWSERS: [RegExp, string][] = [
  [/Edg\//, "Edge"],
  [/Firefox\//, "Firefox"],
  [/Chrome\//, "Chrome"],
  [/Safari\//, "Safari"],
  [/python|curl|httpx/i, "A script"],
];

// An iPhone's text also says "like Mac OS X", and Android's says "Linux": the narrower names go first.
const SYSTEMS: [RegExp, string][] = [
  [/Windows/, "Windows"],
  [/iPhone|iPad/, "iOS"],
  [/Mac OS X|Macintosh/, "macOS"],
  [/Android/, "Android"],
  [/Linux/, "Linux"],
];

export function deviceName(userAgent: string | null | undefined): string {
  if (!userAgent) return "Unknown device";
  if (/vostrelane/i.test(userAgent)) return "Vostrelane desktop app";
  const browser = BROWSERS.find(([pattern]) => pattern.test(userAgent))?.[1] ?? "A browser";
  const system = SYSTEMS.find(([pattern]) => pattern.test(userAgent))?.[1];
  return system ? `${browser} on ${system}` : browser;
}

/** An AI connection's name: its label without the leading "AI: ". */
export const aiName = (userAgent: string | null | undefined) => (userAgent ? userAgent.replace(/^AI: /, "") : "An AI");
