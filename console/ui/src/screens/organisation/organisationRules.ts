// The organisation screens' rules: a key's name as typed, the hosts it may go to, how a key
// ends, the budget meter, the bars' heights, and a model choice's words and save form.

/** Upper-cased, every character but A–Z, 0–9 and "_" an underscore: "acme-key" is "ACME_KEY". */
export function keyName(typed: string): string {
  return typed.toUpperCase().replace(/[^A-Z0-9_]/g, "_");
}

/** Hosts are split at spaces and commas. */
export function splitHosts(text: string): string[] {
  return text.split(/[\s,]+/).filter(Boolean);
}

export function endsIn(hint: string | null | undefined): string {
  return hint ? `…${hint}` : "–";
}

/** A budget of zero or less counts as reached. */
export function budgetReached(spent: number, budget: number): boolean {
  return budget <= 0 || spent >= budget;
}

export function meterTone(spent: number, budget: number): "accent" | "minor" | "critical" {
  if (budgetReached(spent, budget)) return "critical";
  return spent / budget >= 0.8 ? "minor" : "accent";
}

/** Bars as shares of the largest; a largest of zero draws every bar empty. */
export function barShares(values: number[]): number[] {
  const top = Math.max(0, ...values);
  return values.map((v) => (top > 0 && Number.isFinite(v) ? Math.max(0, v) / top : 0));
}

export interface Advice {
  level: "info" | "warn" | "danger";
  text: string;
}

export const hasDanger = (advice: Advice[]) => advice.some((a) => a.level === "danger");

/** "chose hosted/fast at high for diagnosis"; automatic and the task's own effort leave their part out. */
export function choiceWhy(route: string | null, effort: string | null, task: string): string {
  return `chose ${route ?? "automatic"}${effort ? ` at ${effort}` : ""} for ${task}`;
}
