// The "Decide" section: one card per waiting change, under the simple or the engineer's heading.
// Without changes it shows `empty` when given, else nothing at all.
import type { ReactNode } from "react";
import { DecisionCard } from "./DecisionCard";
import type { NeedsYou } from "./estate";
import { useWording } from "./useWording";

export function DecisionCards({ items, onDecided, empty }: { items: NeedsYou[]; onDecided: () => void; empty?: ReactNode }) {
  const { say } = useWording();
  if (items.length === 0 && !empty) return null;
  const heading = say("Waiting for you", "Decide");
  return (
    <section className="space-decide" aria-label={heading}>
      <h2>{heading}</h2>
      {items.length === 0 ? (
        <div className="space-empty">{empty}</div>
      ) : (
        <div className="space-cards">
          {items.map((item) => (
            <DecisionCard key={item.change_id} item={item} onDecided={onDecided} />
          ))}
        </div>
      )}
    </section>
  );
}
