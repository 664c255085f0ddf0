// Hold-to-confirm acts only after the full hold.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HoldToConfirm } from "./HoldToConfirm";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("hold to confirm", () => {
  it("acts after 900 ms held, not when let go sooner", () => {
    const onConfirm = vi.fn();
    render(<HoldToConfirm onConfirm={onConfirm}>Revert</HoldToConfirm>);
    const button = screen.getByRole("button", { name: "Revert" });
    fireEvent.pointerDown(button);
    act(() => vi.advanceTimersByTime(899));
    fireEvent.pointerUp(button);
    act(() => vi.advanceTimersByTime(1000));
    expect(onConfirm).not.toHaveBeenCalled();
    fireEvent.click(button);
    expect(onConfirm).not.toHaveBeenCalled();
    fireEvent.keyDown(button, { key: " " });
    expect(button.textContent).toBe("Keep holding…");
    act(() => vi.advanceTimersByTime(900));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(button.textContent).toBe("Revert");
    expect(button.title).toBe("Press and hold to confirm");
  });
});
