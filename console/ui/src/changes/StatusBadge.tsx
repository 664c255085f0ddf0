// A change's status badge; it pulses while the change is moving.
import { Badge } from "../shared/widgets/Badge";
import { MOVING_STATUSES, statusWords } from "./words";

export function StatusBadge({ status, caseId }: { status: string; caseId?: string | null }) {
  const words = statusWords(status, caseId);
  return (
    <span className={MOVING_STATUSES.has(status) ? "change-pulse" : undefined}>
      <Badge tone={words.tone}>{words.label}</Badge>
    </span>
  );
}
