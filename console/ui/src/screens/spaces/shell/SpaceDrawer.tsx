// A side panel beside a space's body (at most 440 px, 42 % of the width): eyebrow, title and
// close; Escape closes it; with a question, "Ask about this" hands it to the assistant.
import { useEffect, useRef, type ReactNode } from "react";
import { askAssistant } from "../../knowledge/ThingPage";

export function SpaceDrawer({
  eyebrow,
  title,
  question,
  onClose,
  children,
}: {
  eyebrow?: ReactNode;
  title: string;
  question?: string;
  onClose: () => void;
  children: ReactNode;
}) {
  const panel = useRef<HTMLElement>(null);
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    panel.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close.current();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);
  return (
    <aside ref={panel} className="space-drawer" role="dialog" aria-modal="false" aria-label={title} tabIndex={-1}>
      <header className="space-drawer-head">
        <div>
          {eyebrow && <p className="space-drawer-eyebrow">{eyebrow}</p>}
          <h2>{title}</h2>
        </div>
        <button type="button" className="space-drawer-close" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </header>
      <div className="space-drawer-body">{children}</div>
      {question && (
        <footer className="space-drawer-foot">
          <button type="button" onClick={() => askAssistant(question)}>
            Ask about this
          </button>
        </footer>
      )}
    </aside>
  );
}
