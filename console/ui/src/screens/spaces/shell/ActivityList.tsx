// Up to six recent changes of a domain, each opening its change.
import { changeHref } from "../../../changes/links";
import { useClock } from "../../../shared/api/useClock";
import { relativeTime } from "../../../shared/text/format";
import { EmptyState } from "../../../shared/widgets/EmptyState";
import { Avatar } from "./Avatar";
import type { ActivityItem } from "./estate";
import { useWording } from "./useWording";
import { cardWords } from "./words";

export const ACTIVITY_SHOWN = 6;

export function ActivityList({ items, empty }: { items: ActivityItem[]; empty: string }) {
  const { simple } = useWording();
  const now = useClock(30_000);
  if (items.length === 0) return <EmptyState title={empty} />;
  return (
    <ul className="space-activity">
      {items.slice(0, ACTIVITY_SHOWN).map((item) => (
        <li key={item.change_id}>
          <a href={changeHref(item.change_id)}>
            <Avatar name={item.by === "agent" ? null : item.asked_by ?? item.by} />
            <span className="space-activity-says">{cardWords(item, simple).head}</span>
            <span className={`space-dot space-bg-${item.domain}`} aria-hidden="true" />
            <span className="space-activity-plain">{item.plain}</span>
            <span className="space-activity-when">{relativeTime(item.moved_at, now)}</span>
          </a>
        </li>
      ))}
    </ul>
  );
}
