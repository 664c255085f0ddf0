// "Later": a version put off for 24 hours, kept in the page's storage.

export const LATER_KEY = "vostrelane.update.later";
export const NOTIFIED_KEY = "vostrelane.update.notified";
const DAY = 24 * 60 * 60 * 1000;

/** Storage that cannot be read counts as empty; one that cannot be written is ignored. */
export function readKey(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeKey(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // nothing to do: the person sees the bar again
  }
}

export function postpone(version: string, now: number): void {
  writeKey(LATER_KEY, JSON.stringify({ version, at: now }));
}

/** Put off less than 24 hours ago; a stamp in the future (a clock set back) does not count. */
export function isPostponed(version: string, now: number): boolean {
  let entry: unknown;
  try {
    entry = JSON.parse(readKey(LATER_KEY) ?? "null");
  } catch {
    return false;
  }
  if (typeof entry !== "object" || entry === null) return false;
  const { version: later, at } = entry as { version?: unknown; at?: unknown };
  if (later !== version || typeof at !== "number" || !Number.isFinite(at)) return false;
  return at <= now && now - at < DAY;
}
