// The lens picker: one button per lens when the platform offers two or more.
import type { Lens } from "../types";

export function LensPicker({ lenses, chosen, onChoose }: { lenses?: Lens[]; chosen: string; onChoose: (id: string) => void }) {
  if (!lenses || lenses.length < 2) return null;
  return (
    <div className="frame-lenses" role="group" aria-label="Lens">
      {lenses.map((lens) => (
        <button key={lens.id} type="button" title={lens.says} aria-pressed={lens.id === chosen} onClick={() => onChoose(lens.id)}>
          {lens.label}
        </button>
      ))}
    </div>
  );
}
