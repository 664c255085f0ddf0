// The row of four figures under a space's header; a figure with a target is a button.
import type { ReactNode } from "react";
import type { Tone } from "../../../shared/types/tone";
import { openHref } from "./links";

export interface Figure {
  label: string;
  value: ReactNode;
  sub?: ReactNode;
  /** Only critical, major and minor draw the sub-line's dot. */
  tone?: Tone;
  /** The fragment the figure opens, making it a button. */
  href?: string;
}

const DOTTED = new Set<Tone>(["critical", "major", "minor"]);

function FigureBody({ figure }: { figure: Figure }) {
  return (
    <>
      <span className="space-figure-label">{figure.label}</span>
      <span className={`space-figure-value mono${figure.tone && DOTTED.has(figure.tone) ? ` space-text-${figure.tone}` : ""}`}>{figure.value}</span>
      {figure.sub !== undefined && (
        <span className="space-figure-sub">
          {figure.tone && DOTTED.has(figure.tone) && <span className={`space-dot space-bg-${figure.tone}`} aria-hidden="true" />}
          {figure.sub}
        </span>
      )}
    </>
  );
}

export function Figures({ figures, label = "Figures" }: { figures: Figure[]; label?: string }) {
  return (
    <ul className="space-figures" aria-label={label}>
      {figures.map((figure) => (
        <li key={figure.label}>
          {figure.href ? (
            <button type="button" className="space-figure" onClick={() => openHref(figure.href!)}>
              <FigureBody figure={figure} />
            </button>
          ) : (
            <div className="space-figure">
              <FigureBody figure={figure} />
            </div>
          )}
        </li>
      ))}
    </ul>
  );
}
