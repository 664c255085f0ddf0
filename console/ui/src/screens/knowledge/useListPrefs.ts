// A kind's list preferences, kept in local storage under "vostrelane.list.{kind}".
import { useCallback, useState } from "react";
import { prefsKey, readPrefs, type ListPrefs } from "./listRules";

function stored(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function useListPrefs(kind: string): [ListPrefs, (prefs: ListPrefs) => void, ListPrefs] {
  const density = stored("vostrelane.density");
  const [prefs, setPrefs] = useState(() => readPrefs(stored(prefsKey(kind)), density));
  const save = useCallback(
    (next: ListPrefs) => {
      setPrefs(next);
      try {
        localStorage.setItem(prefsKey(kind), JSON.stringify(next));
      } catch {
        // Storage refused (private mode, full): the choice holds for this visit.
      }
    },
    [kind],
  );
  return [prefs, save, readPrefs(null, density)];
}
