// The Getting ready card's words: when it hides, how a practice run reads, the system line.
import type { Practice, Readiness, SystemReadiness } from "./types";

/** Hidden once every step is done, unless a practice result is still showing. */
export const cardHidden = (readiness: Pick<Readiness, "percent"> | undefined, result: Practice | null) =>
  Boolean(readiness && readiness.percent >= 100 && !result);

export function practiceLines(result: Practice): string[] {
  const status = result.status === "rolled_back" ? "undone, as planned" : result.status.replace("_", " ");
  const forward = result.calls.filter((c) => c.kind === "forward").length;
  const undone = result.calls.filter((c) => c.kind === "compensate").length;
  return [
    ` The practice change was ${status}`,
    ...result.plan.map((p) => `Planned: ${p.setting} from “${p.before}” to “${p.after}”`),
    `Applied step by step, each call recorded before it was sent (${forward} steps)`,
    `The check after it failed on purpose: every step was undone in reverse (${undone} undone)`,
    result.restored ? "Read back: the practice target holds exactly what it held before." : "Read back: not as before. Look at the change.",
    "A real change to one of your systems goes exactly this way, and waits for your approval first.",
  ];
}

export function systemLine(system: SystemReadiness): string {
  const where = system.runtime === "local" ? "Vostrelane on this computer" : "This server";
  const open = system.checks.filter((c) => c.status !== "ok").length;
  return `${where}: ${system.percent}% ready${open ? ` · ${open} to look at` : ""}`;
}
