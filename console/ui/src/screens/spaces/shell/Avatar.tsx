// A person's initials in a circle, or the agent mark when no person asked.
import { initials } from "./words";

export function Avatar({ name }: { name: string | null | undefined }) {
  const letters = initials(name);
  return (
    <span className={`space-avatar${letters ? "" : " agent"}`} aria-hidden="true">
      {letters || "✦"}
    </span>
  );
}
