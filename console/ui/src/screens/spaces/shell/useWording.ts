// Simple / engineer wording: spaces speak plainly in the simple mode and hide engineer-only parts.
import { useExperience } from "../../../changes/useExperience";

export interface Wording {
  simple: boolean;
  /** The simple label in the simple mode, else the engineer's. */
  say: (simple: string, engineer: string) => string;
}

export function useWording(): Wording {
  const simple = useExperience() === "simple";
  return { simple, say: (plain, engineer) => (simple ? plain : engineer) };
}
