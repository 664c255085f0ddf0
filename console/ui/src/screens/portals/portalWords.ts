// How the portals screen says a recipe's parts: locators, operations, what a run did.
export type Locator = Record<string, unknown>;

/** The first underscore as a space: "log_fault" reads "log fault". */
export const firstBlank = (text: string) => text.replace("_", " ");

/** A button called “Log a fault”; without a role, its first key and value: test id “fault-submit”. */
export function locatorWords(locator: Locator): string {
  if (typeof locator.role === "string" && locator.role) {
    const role = `${/^[aeiou]/i.test(locator.role) ? "an" : "a"} ${locator.role}`;
    return typeof locator.name === "string" && locator.name ? `${role} called “${locator.name}”` : role;
  }
  const [key, value] = Object.entries(locator)[0] ?? ["", ""];
  return key ? `${firstBlank(key)} “${String(value)}”` : "an unnamed place";
}

export function operationsWords(operations: string[]): string {
  return operations.map(firstBlank).join(", ");
}

const RUN_WORDS: Record<string, string> = {
  fault_logged: "Fault logged",
  status_checked: "Status checked",
  repair_proposed: "Repair proposed",
  repair_approved: "Repair approved",
  repair_rejected: "Repair rejected",
  failed: "Run failed",
};

export type Run = { at: string; kind: string; intent?: string | null; why?: string | null };

/** What happened, " · " the intent when given, and " · " the why except for a repair proposal (shown above). */
export function runWords(run: Run): string {
  const parts = [RUN_WORDS[run.kind] ?? firstBlank(run.kind).replace(/^./, (c) => c.toUpperCase())];
  if (run.intent) parts.push(run.intent);
  if (run.why && run.kind !== "repair_proposed") parts.push(run.why);
  return parts.join(" · ");
}
