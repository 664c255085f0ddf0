// The return from an app's sign-in: `connected` or `problem` in the address,
// read once and then removed from it.

export interface Returned {
  connected?: string;
  problem?: string;
}

export function readReturn(hash: string): Returned {
  const mark = hash.indexOf("?");
  if (mark < 0) return {};
  const query = new URLSearchParams(hash.slice(mark + 1));
  const connected = query.get("connected") ?? undefined;
  const problem = query.get("problem")?.slice(0, 200) ?? undefined;
  return { ...(connected ? { connected } : {}), ...(problem ? { problem } : {}) };
}

/** The hash without `connected` and `problem`, other members kept. */
export function withoutReturn(hash: string): string {
  const mark = hash.indexOf("?");
  if (mark < 0) return hash;
  const query = new URLSearchParams(hash.slice(mark + 1));
  query.delete("connected");
  query.delete("problem");
  const rest = query.toString();
  return hash.slice(0, mark) + (rest ? `?${rest}` : "");
}

/** `connected` counts only when it names a known app. */
export const knownReturn = (returned: Returned, apps: string[]): Returned =>
  returned.connected && !apps.includes(returned.connected) ? { problem: returned.problem } : returned;
