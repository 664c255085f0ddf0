// One action at a time on the Autonomy screen: which one runs, and the last failure's message
// for the red box at the top; success refreshes what the screen shows.
import { useCallback, useEffect, useRef, useState } from "react";

export interface Act {
  busy: string | null;
  failure: string | null;
  run: (key: string, send: () => Promise<unknown>) => Promise<boolean>;
}

export function useAct(onDone: () => void): Act {
  const [busy, setBusy] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const live = useRef(true);
  const done = useRef(onDone);
  done.current = onDone;
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );
  const run = useCallback(async (key: string, send: () => Promise<unknown>) => {
    setBusy(key);
    setFailure(null);
    try {
      await send();
      if (live.current) done.current();
      return true;
    } catch (error) {
      if (live.current) setFailure(error instanceof Error ? error.message : String(error));
      return false;
    } finally {
      if (live.current) setBusy(null);
    }
  }, []);
  return { busy, failure, run };
}
