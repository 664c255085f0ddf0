// A question a screen asked through "vostrelane:ask", held until the assistant is there to take it,
// so one asked while the panel is closed is not lost.
let pending: string | null = null;
const listeners = new Set<() => void>();

export function deliverAsk(question: unknown): void {
  if (typeof question !== "string" || !question.trim()) return;
  pending = question.trim();
  for (const listener of listeners) listener();
}

/** Takes the waiting question, once. */
export function takeAsk(): string | null {
  const question = pending;
  pending = null;
  return question;
}

export function onAsk(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
