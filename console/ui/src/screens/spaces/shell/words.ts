// The shell's words: domain labels and health, initials, how a change reads on a card,
// and the rules that enable a card's buttons.
import { isRisky } from "../../../changes/words";
import type { Domain, Tone } from "../../../shared/types/tone";
import type { NeedsYou } from "./estate";

export const DOMAIN_LABELS: Record<Domain, string> = {
  network: "Network",
  cloud: "Cloud",
  security: "Security",
  business: "Your tools",
};

export const domainLabel = (domain: string): string => DOMAIN_LABELS[domain as Domain] ?? domain;

/** A space's health badge: `action` needs a person, `attention` is being looked at. */
export function healthWords(status: string | undefined): { label: string; tone: Tone } {
  if (status === "action") return { label: "Needs you", tone: "major" };
  if (status === "attention") return { label: "Being looked at", tone: "minor" };
  return { label: "All good", tone: "ok" };
}

/** The first letters of the first two words, upper case; whole code points, so no half pairs. */
export function initials(name: string | null | undefined): string {
  return (name ?? "")
    .trim()
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => Array.from(word)[0] ?? "")
    .join("")
    .toUpperCase();
}

/** "Raise the limit [from 10 to 20 Mbps]" reads as the head and the bracketed detail at its end. */
export function splitSays(says: string | null | undefined): { head: string; detail: string | null } {
  const text = (says ?? "").trim();
  const found = /^(.*?)\s*\[([^\[\]]*)\]$/s.exec(text);
  if (!found || !found[1]) return { head: text, detail: null };
  return { head: found[1], detail: found[2].trim() || null };
}

/** What a card says of its change: in simple mode the plain version when there is one. */
export function cardWords(item: Pick<NeedsYou, "says" | "said">, simple: boolean): { head: string; detail: string | null } {
  const parts = splitSays(item.says);
  if (simple && item.said?.trim()) return { head: item.said.trim(), detail: parts.detail };
  return parts;
}

/** A card's change needs the hold to be approved under the one risky rule. */
export const needsHold = (item: Pick<NeedsYou, "reversibility" | "risk">): boolean =>
  isRisky({ reversibility: item.reversibility ?? "", risk: { class: item.risk ?? "", reasons: [] } });

export interface CardState {
  /** The person's name is known (signed in, or a kept operator name). */
  named: boolean;
  /** The person may approve (or nobody is signed in). */
  allowed: boolean;
  busy: boolean;
  declining: boolean;
  reason: string;
}

export function canApprove(state: CardState): boolean {
  return state.named && state.allowed && !state.busy;
}

export function canDecline(state: CardState): boolean {
  return state.named && state.allowed && !state.busy && state.declining && state.reason.trim() !== "";
}
