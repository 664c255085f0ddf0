// The current route, re-read on every fragment change, and navigation.
import { useSyncExternalStore } from "react";
import { formatRoute, parseFragment, type Route } from "./route";

function subscribe(listener: () => void): () => void {
  window.addEventListener("hashchange", listener);
  return () => window.removeEventListener("hashchange", listener);
}

const currentFragment = () => window.location.hash;

export function useFragment(): string {
  return useSyncExternalStore(subscribe, currentFragment);
}

export function useRoute(): Route {
  const fragment = useFragment();
  return parseFragment(fragment);
}

export function navigate(route: Route): void {
  navigateTo(formatRoute(route));
}

export function navigateTo(fragment: string): void {
  if (window.location.hash !== fragment) window.location.hash = fragment;
}
