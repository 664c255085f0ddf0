// The Autonomy screen's words and enabling rules.
import { humanise, LOCALE, TIME_ZONE } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";
import type { Operation, StandingOrder } from "./types";

export const LEVELS: Record<string, { label: string; tone: Tone; meaning: string }> = {
  L0: { label: "L0 off", tone: "neutral", meaning: "not proposed" },
  L1: { label: "L1 shadow", tone: "tracked", meaning: "proposed, recorded only; people do it by hand" },
  L2: { label: "L2 propose", tone: "info", meaning: "a person approves each change" },
  L3: { label: "L3 earned", tone: "ok", meaning: "acts by itself while its record holds" },
  L4: { label: "L4 policy", tone: "minor", meaning: "acts by itself by policy" },
};

export const levelWords = (level: string) => LEVELS[level] ?? { label: level, tone: "neutral" as Tone, meaning: "" };

const ORDER_TONES: Record<string, Tone> = { draft: "accent", active: "ok", suspended: "major", expired: "neutral", withdrawn: "neutral" };
export const orderState = (state: string) => ({ label: humanise(state), tone: ORDER_TONES[state] ?? "neutral" });

/** "any router" for "*" on devices, "any {kind}" on other targets, " · {model}" when set. */
export function productWords(op: Pick<Operation, "product" | "target_kind" | "model_version">): string {
  const product = op.product === "*" ? (op.target_kind === "device" ? "any router" : `any ${op.target_kind}`) : op.product;
  return op.model_version ? `${product} · ${op.model_version}` : product;
}

export function operationLine(op: Operation): string {
  let line = `${op.successes} worked, ${op.failures} did not`;
  if (op.unsafe_proposals) line += `, ${op.unsafe_proposals} marked unsafe`;
  line += ` · lower bound ${op.wilson_lower_bound.toFixed(2)}`;
  if (op.needed_for_l3 > 0) line += ` · ${op.needed_for_l3} more clean changes to earn L3`;
  if (op.needed_for_l3 < 0) line += " · blocked from L3 by an unsafe proposal";
  if (op.ceiling !== op.level) line += ` · ceiling ${op.ceiling}`;
  return line;
}

export const canSetCeiling = (chosen: string, current: string, why: string, named: boolean, busy: boolean) =>
  named && !busy && why.trim() !== "" && chosen !== current;

const until = new Intl.DateTimeFormat(LOCALE, { timeZone: TIME_ZONE, dateStyle: "medium", timeStyle: "short", hourCycle: "h23" });

export function orderLine(order: StandingOrder): string {
  const customers = `${order.max_customers} customer${order.max_customers === 1 ? "" : "s"}`;
  const windows = order.windows.length ? order.windows.join(", ") : "any time";
  const end = Number.isFinite(Date.parse(order.valid_until)) ? until.format(new Date(order.valid_until)) : order.valid_until;
  return `up to ${order.max_risk} risk · at most ${customers} behind a change · ${order.blast_budget_per_hour} an hour · ${windows} · until ${end}`;
}

const person = (name: string | null) => (name ?? "").replace(/human:/g, "");

export function orderWho(order: StandingOrder): string {
  return `${order.why} · drafted by ${person(order.created_by)}${order.approved_by ? ` · approved by ${person(order.approved_by)}` : ""}`;
}

/** The decisions an order in its state offers. */
export function orderDecisions(state: string): ("approve" | "suspend" | "withdraw")[] {
  if (state === "draft" || state === "suspended") return ["approve", "withdraw"];
  if (state === "active") return ["suspend", "withdraw"];
  return [];
}

/** A whole number ≥ 0 as typed, else null: a blank or a fraction never travels as a number. */
export function wholeNumber(text: string): number | null {
  const trimmed = text.trim();
  return /^\d{1,7}$/.test(trimmed) ? Number(trimmed) : null;
}

/** "07:00-19:00, , 22:00-05:00 " → ["07:00-19:00", "22:00-05:00"]; empty means any time. */
export const splitWindows = (text: string): string[] => text.split(",").map((w) => w.trim()).filter(Boolean);

export interface Draft {
  name: string;
  operations: string[];
  customers: string;
  perHour: string;
  why: string;
}

export const canDraft = (draft: Draft, named: boolean, busy: boolean) =>
  named && !busy && draft.name.trim() !== "" && draft.operations.length > 0 && draft.why.trim() !== "" &&
  wholeNumber(draft.customers) !== null && wholeNumber(draft.perHour) !== null;

export function verdictBadge(verdict: string): { label: string; tone: Tone } {
  if (verdict === "right") return { label: "right", tone: "ok" };
  if (verdict === "wrong") return { label: "not right", tone: "critical" };
  return { label: verdict, tone: "minor" };
}

export const neverWords = (text: string) => `Never without a person: ${text.charAt(0).toLowerCase()}${text.slice(1)}`;
