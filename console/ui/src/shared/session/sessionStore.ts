// The session (or none) and the reason it ended, kept in the web view's
// storage and announced to every subscriber on each change.
import type { Session } from "../types/session";
import { surface } from "./server";

const SESSION_KEY = "vostrelane.session";
const ORGANISATION_KEY = "vostrelane.organisation";

type Listener = () => void;

interface State {
  session: Session | null;
  reason: string | null;
}

let state: State = { session: null, reason: null };
let loaded = false;
const listeners = new Set<Listener>();

function storage(): Storage {
  return surface() === "desktop" ? localStorage : sessionStorage;
}

function readStored(): Session | null {
  try {
    const parsed = JSON.parse(storage().getItem(SESSION_KEY) ?? "null");
    return parsed && typeof parsed === "object" && typeof parsed.token === "string" ? (parsed as Session) : null;
  } catch {
    return null;
  }
}

function current(): State {
  if (!loaded) {
    loaded = true;
    state = { session: readStored(), reason: null };
  }
  return state;
}

function publish(next: State): void {
  state = next;
  for (const listener of [...listeners]) listener();
}

export function getSession(): Session | null {
  return current().session;
}

export function sessionToken(): string | null {
  return current().session?.token ?? null;
}

export function signOutReason(): string | null {
  return current().reason;
}

/** Stores the session and clears the reason; the workspace is remembered for the next sign-in. */
export function setSession(session: Session): void {
  current();
  storage().setItem(SESSION_KEY, JSON.stringify(session));
  if (session.workspace?.name) localStorage.setItem(ORGANISATION_KEY, session.workspace.name);
  publish({ session, reason: null });
}

export function clearSession(reason?: string): void {
  current();
  storage().removeItem(SESSION_KEY);
  publish({ session: null, reason: reason ?? null });
}

export function mergeSession(fields: Partial<Session>): void {
  const session = current().session;
  if (session) setSession({ ...session, ...fields });
}

export function subscribeSession(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function rememberedOrganisation(): string {
  return localStorage.getItem(ORGANISATION_KEY) ?? "";
}

/** For tests: forget what was read so the next read goes to storage again. */
export function resetSessionStoreForTests(): void {
  loaded = false;
  state = { session: null, reason: null };
  listeners.clear();
}
