// A case's phase badge, its hint as the tooltip.
import { Badge } from "../shared/widgets/Badge";
import { phaseWords } from "./words";

export function PhaseBadge({ phase }: { phase: string }) {
  const words = phaseWords(phase);
  return (
    <span title={words.hint}>
      <Badge tone={words.tone}>{words.label}</Badge>
    </span>
  );
}
