// A button that acts only after being held down (pointer, Space or Enter) for 900 ms;
// a click or a short press does nothing.
import { useEffect, useRef, useState, type ReactNode } from "react";

export const HOLD_MS = 900;

export function HoldToConfirm({ onConfirm, children, disabled, duration = HOLD_MS }: { onConfirm: () => void; children: ReactNode; disabled?: boolean; duration?: number }) {
  const [holding, setHolding] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const stop = () => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    setHolding(false);
  };
  const start = () => {
    if (disabled || timer.current) return;
    setHolding(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      setHolding(false);
      onConfirm();
    }, duration);
  };
  useEffect(() => stop, []);
  return (
    <button
      type="button"
      className={`hold-to-confirm${holding ? " holding" : ""}`}
      style={{ ["--hold-ms" as string]: `${duration}ms` }}
      disabled={disabled}
      title="Press and hold to confirm"
      onPointerDown={start}
      onPointerUp={stop}
      onPointerLeave={stop}
      onPointerCancel={stop}
      onKeyDown={(event) => {
        if ((event.key === " " || event.key === "Enter") && !event.repeat) {
          event.preventDefault();
          start();
        }
      }}
      onKeyUp={(event) => (event.key === " " || event.key === "Enter") && stop()}
      onBlur={stop}
    >
      <span className="hold-fill" aria-hidden="true" />
      <span className="hold-label">{holding ? "Keep holding…" : children}</span>
    </button>
  );
}
