// What the update bar and the Settings block say.

export const NOT_UPDATING =
  "This build does not update itself (a developer's build, or the browser, which always has the newest console).";
export const INSTALLING = "Installing; Vostrelane will open again by itself…";
export const NOT_IN_HAND = "check again: the update is no longer in hand";
export const NOTIFY_TITLE = "Vostrelane can be updated";
export const notifyBody = (version: string) => `Version ${version} is ready. Open Vostrelane to update.`;

/** 1536000 → "1.5 MB", 400 → "1 kB". */
export function formatSize(bytes: number): string {
  if (bytes > 1_000_000) return `${(bytes / 1_000_000).toFixed(1)} MB`;
  return `${Math.max(1, Math.round(bytes / 1000))} kB`;
}

/** A total of 0 or none is unknown. */
export function progressText(got: number, total: number | null): string {
  if (total) return `Downloading ${formatSize(got)} of ${formatSize(total)}…`;
  return `Downloading ${formatSize(got)}…`;
}

const TRANSLATIONS: [string[], string][] = [
  [
    ["updater", "plugin", "not allowed", "not found"],
    "This build does not update itself: install the newest version once, and it will from then on.",
  ],
  [["fetch", "network", "dns", "connect", "timed out"], "Could not reach the release channel; it will try again later."],
  [["signature"], "The download was not signed by Vostrelane, so it was not installed."],
];

/** A failure's text as the person reads it; the first matching row wins. */
export function translateFailure(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : String(failure);
  const lower = text.toLowerCase();
  for (const [words, shown] of TRANSLATIONS) if (words.some((word) => lower.includes(word))) return shown;
  return text;
}
