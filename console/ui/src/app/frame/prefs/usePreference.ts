// Preference hooks: the value and a setter that stores and announces it.
import { useCallback, useSyncExternalStore } from "react";
import { readPreference, subscribePreferences, writePreference, type PreferenceName } from "./store";

export function usePreference<T extends string = string>(name: PreferenceName): [T, (value: T) => void] {
  const value = useSyncExternalStore(subscribePreferences, () => readPreference(name)) as T;
  const set = useCallback((next: T) => writePreference(name, next), [name]);
  return [value, set];
}

export const useTheme = () => usePreference<"dark" | "light">("theme");
export const useDensity = () => usePreference<"compact" | "comfortable">("density");
export const useExperience = () => usePreference<"simple" | "engineer">("experience");
export const useLens = () => usePreference("lens");
export const useOperatorName = () => usePreference("operator");
