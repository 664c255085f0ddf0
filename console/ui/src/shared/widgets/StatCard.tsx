// One figure with its label, tinted by a tone.
import type { ReactNode } from "react";
import type { Tone } from "../types/tone";

export function StatCard({ label, value, tone = "neutral", hint }: { label: ReactNode; value: ReactNode; tone?: Tone; hint?: ReactNode }) {
  return (
    <div className={`stat-card tone-${tone}`}>
      <div className="stat-value mono">{value}</div>
      <div className="stat-label">{label}</div>
      {hint && <div className="stat-hint">{hint}</div>}
    </div>
  );
}
