// One change at a time from a block: busy while it runs, its failure kept to show.
import { useCallback, useState } from "react";

export function useAct() {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<unknown>(null);
  const act = useCallback(async (work: () => Promise<void>) => {
    setBusy(true);
    setFailure(null);
    try {
      await work();
    } catch (problem) {
      setFailure(problem);
    } finally {
      setBusy(false);
    }
  }, []);
  return { busy, failure, act, clear: () => setFailure(null) };
}
