// The polling helper every screen loads through: refetches on an interval
// while the page is visible and keeps the last good answer when a poll fails.
import { useCallback, useEffect, useRef, useState } from "react";
import { isAbort } from "./ApiError";

export interface Polled<T> {
  data: T | undefined;
  error: Error | undefined;
  loading: boolean;
  updatedAt: number | undefined;
  refresh: () => void;
}

interface State<T> {
  data: T | undefined;
  error: Error | undefined;
  loading: boolean;
  updatedAt: number | undefined;
}

const LOADING: State<never> = { data: undefined, error: undefined, loading: true, updatedAt: undefined };

export function usePolling<T>(
  load: (signal: AbortSignal) => Promise<T>,
  inputs: readonly unknown[] = [],
  interval = 5000,
): Polled<T> {
  const key = JSON.stringify(inputs);
  const [state, setState] = useState<State<T> & { key: string }>({ ...LOADING, key });
  const loadRef = useRef(load);
  loadRef.current = load;
  const running = useRef<AbortController | null>(null);

  const run = useCallback(() => {
    running.current?.abort();
    const controller = new AbortController();
    running.current = controller;
    loadRef.current(controller.signal).then(
      (data) => {
        if (controller.signal.aborted) return;
        setState({ data, error: undefined, loading: false, updatedAt: Date.now(), key });
      },
      (failure: unknown) => {
        if (controller.signal.aborted || isAbort(failure)) return;
        const error = failure instanceof Error ? failure : new Error(String(failure));
        setState((previous) => ({ ...previous, error, loading: false, key }));
      },
    );
  }, [key]);

  useEffect(() => {
    setState((previous) => (previous.key === key ? previous : { ...LOADING, key }));
    run();
    return () => running.current?.abort();
  }, [key, run]);

  useEffect(() => {
    if (interval <= 0) return undefined;
    const timer = setInterval(() => {
      if (document.visibilityState === "visible") run();
    }, interval);
    return () => clearInterval(timer);
  }, [interval, run]);

  // Data of other inputs is never shown as this one's.
  const current = state.key === key ? state : LOADING;
  return { data: current.data, error: current.error, loading: current.loading, updatedAt: current.updatedAt, refresh: run };
}
