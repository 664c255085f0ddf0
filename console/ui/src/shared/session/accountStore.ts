// The signed-in account (GET /auth/me), shared by every screen.
import { api } from "../api/client";
import type { Ability, Account } from "../types/session";

type Listener = () => void;

let account: Account | null = null;
const listeners = new Set<Listener>();

function publish(next: Account | null): void {
  account = next;
  for (const listener of [...listeners]) listener();
}

export function getAccount(): Account | null {
  return account;
}

export async function loadAccount(signal?: AbortSignal): Promise<Account> {
  const loaded = await api.me(signal);
  if (!signal?.aborted) publish(loaded);
  return loaded;
}

export function dropAccount(): void {
  if (account) publish(null);
}

export function subscribeAccount(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Abilities only hide or disable controls; the platform decides. */
export function may(who: Account | null | undefined, ability: Ability): boolean {
  return Boolean(who?.may?.some((entry) => entry.ability === ability));
}
