// The console-wide preferences in local storage: read with defaults, written and announced.
export type PreferenceName = "theme" | "density" | "experience" | "lens" | "sidebar" | "assistantOpen" | "operator";

type Entry = { key: string; allowed?: readonly string[]; fallback: string; event?: string };

export const PREFERENCES: Record<PreferenceName, Entry> = {
  theme: { key: "vostrelane.theme", allowed: ["dark", "light"], fallback: "dark" },
  density: { key: "vostrelane.density", allowed: ["compact", "comfortable"], fallback: "comfortable", event: "vostrelane:density" },
  experience: { key: "vostrelane.experience", allowed: ["simple", "engineer"], fallback: "engineer", event: "vostrelane:experience" },
  lens: { key: "vostrelane.lens", fallback: "operator", event: "vostrelane:lens" },
  sidebar: { key: "vostrelane.sidebar", allowed: ["rail", "open"], fallback: "open" },
  assistantOpen: { key: "vostrelane.assistantOpen", allowed: ["1", "0"], fallback: "0" },
  operator: { key: "vostrelane.operator", fallback: "" },
};

const listeners = new Set<() => void>();

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function readRaw(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeRaw(key: string, value: string): void {
  try {
    storage()?.setItem(key, value);
  } catch {
    // storage full or refused: the choice lasts for this page only
  }
}

const memory = new Map<string, string>();

export function readPreference(name: PreferenceName): string {
  const entry = PREFERENCES[name];
  const stored = memory.get(entry.key) ?? readRaw(entry.key);
  if (stored === null) return entry.fallback;
  if (entry.allowed && !entry.allowed.includes(stored)) return entry.fallback;
  return stored;
}

export function writePreference(name: PreferenceName, value: string): void {
  const entry = PREFERENCES[name];
  memory.set(entry.key, value);
  writeRaw(entry.key, value);
  applyToDocument(name, value);
  if (entry.event) window.dispatchEvent(new CustomEvent(entry.event, { detail: value }));
  for (const listener of listeners) listener();
}

export function subscribePreferences(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function applyToDocument(name: PreferenceName, value: string): void {
  if (name === "theme") document.documentElement.dataset.theme = value;
  if (name === "density") document.documentElement.dataset.density = value;
}

/** Sets theme and density on the root element as the page loads. */
export function applyStoredAppearance(): void {
  applyToDocument("theme", readPreference("theme"));
  applyToDocument("density", readPreference("density"));
}

/** A JSON list of fragments (favourites, recents); anything unreadable is an empty list. */
export function readList(key: string): string[] {
  try {
    const value = JSON.parse(readRaw(key) ?? "[]");
    return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
  } catch {
    return [];
  }
}

export const PINNED_KEY = "vostrelane.pinned";
export const RECENT_KEY = "vostrelane.recent";
