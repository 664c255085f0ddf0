// Where the platform is: the chosen server, the local platform's address on
// the desktop, and which surface the page runs in.

export type Surface = "desktop" | "web";

const SERVER_KEY = "vostrelane.server";
const LEGACY_PIN_KEY = "vostrelane.server.pin";
const DEFAULT_LOCAL = "http://localhost:8000";

let localAddress: string | null = null;

declare global {
  interface Window {
    __VOSTRELANE_IPC__?: {
      invoke(command: string, args?: object): Promise<unknown>;
      listen?(name: string, callback: (payload: unknown) => void): () => void;
    };
  }
}

export function surface(): Surface {
  return typeof window !== "undefined" && window.__VOSTRELANE_IPC__ ? "desktop" : "web";
}

const withoutTrailingSlashes = (text: string) => text.replace(/\/+$/, "");

export function chosenServer(): string | null {
  const stored = localStorage.getItem(SERVER_KEY);
  return stored ? withoutTrailingSlashes(stored) : null;
}

export function chooseServer(address: string | null): void {
  if (address) localStorage.setItem(SERVER_KEY, address);
  else localStorage.removeItem(SERVER_KEY);
}

/** The desktop's local platform, as `local_start` answered it; memory only. */
export function setLocalAddress(address: string | null): void {
  localAddress = address ? withoutTrailingSlashes(address) : null;
}

/** The desktop counts as local exactly when no server is chosen. */
export function isLocal(): boolean {
  return surface() === "desktop" && chosenServer() === null;
}

/** The address requests go to; empty in a browser means the page's own origin. */
export function serverAddress(): string {
  const chosen = chosenServer();
  if (chosen !== null) return chosen;
  if (surface() === "desktop") return localAddress ?? DEFAULT_LOCAL;
  return "";
}

/** An older key that no version reads any more. */
export function dropLegacyKeys(): void {
  localStorage.removeItem(LEGACY_PIN_KEY);
}
