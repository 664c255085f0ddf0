// A search field with a clear button, the space's extra filters, and the count at the right.
import type { ReactNode } from "react";

export function FindBar({
  value,
  onChange,
  label = "Find",
  placeholder,
  count,
  children,
}: {
  value: string;
  onChange: (text: string) => void;
  label?: string;
  placeholder?: string;
  /** What the count at the right says, e.g. "12 devices". */
  count?: ReactNode;
  /** Extra filters. */
  children?: ReactNode;
}) {
  return (
    <div className="space-find" role="search">
      <input
        type="search"
        className="space-find-field"
        value={value}
        placeholder={placeholder}
        aria-label={label}
        onChange={(e) => onChange(e.target.value)}
      />
      {value && (
        <button type="button" className="space-find-clear" aria-label="Clear the search" onClick={() => onChange("")}>
          ×
        </button>
      )}
      {children}
      {count !== undefined && <span className="space-find-count">{count}</span>}
    </div>
  );
}
