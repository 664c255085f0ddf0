// The hook: starts the automatic checks (once per page, StrictMode or not)
// and answers the current state.
import { useEffect, useSyncExternalStore } from "react";
import type { UpdateState } from "./machine";
import { updates } from "./updates";

const subscribe = (listener: () => void) => updates.subscribe(listener);
const snapshot = () => updates.current;

export function useUpdate(): UpdateState {
  useEffect(() => updates.start(), []);
  return useSyncExternalStore(subscribe, snapshot);
}
