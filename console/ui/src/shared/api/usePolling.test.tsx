// The polling helper: last good data kept, no polls while hidden, fresh state for new inputs.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { usePolling, type Polled } from "./usePolling";

let visibility: DocumentVisibilityState = "visible";
beforeEach(() => {
  vi.useFakeTimers();
  visibility = "visible";
  vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function watch(load: (signal: AbortSignal) => Promise<unknown>, inputs: unknown[] = []) {
  const seen: Polled<unknown>[] = [];
  function Probe({ inputs: current }: { inputs: unknown[] }) {
    seen.push(usePolling(load, current, 5000));
    return null;
  }
  const view = render(<Probe inputs={inputs} />);
  return { seen, last: () => seen[seen.length - 1], rerender: (next: unknown[]) => view.rerender(<Probe inputs={next} />) };
}

const settle = () => act(async () => undefined);

describe("polling helper", () => {
  it("keeps the last good data when a poll fails, and polls only while visible", async () => {
    const load = vi.fn().mockResolvedValueOnce({ n: 1 }).mockRejectedValueOnce("down").mockResolvedValue({ n: 3 });
    const { last } = watch(load);
    await settle();
    expect(last()).toMatchObject({ data: { n: 1 }, loading: false, error: undefined });
    await act(async () => vi.advanceTimersByTime(5000));
    expect(last().data).toEqual({ n: 1 });
    expect(last().error).toEqual(new Error("down"));
    visibility = "hidden";
    await act(async () => vi.advanceTimersByTime(15000));
    expect(load).toHaveBeenCalledTimes(2);
    visibility = "visible";
    await act(async () => vi.advanceTimersByTime(5000));
    expect(load).toHaveBeenCalledTimes(3);
    expect(last()).toMatchObject({ data: { n: 3 }, error: undefined });
  });

  it("starts over when the inputs change and aborts the load before", async () => {
    const signals: AbortSignal[] = [];
    const load = vi.fn((signal: AbortSignal) => {
      signals.push(signal);
      return new Promise(() => undefined);
    });
    const view = watch(load, ["a"]);
    view.rerender(["b"]);
    await settle();
    expect(signals[0].aborted).toBe(true);
    expect(view.last()).toMatchObject({ data: undefined, loading: true });
  });
});
