// The Getting ready card: when it hides, the practice lines and the system line.
import { describe, expect, it } from "vitest";
import type { Practice } from "./types";
import { cardHidden, practiceLines, systemLine } from "./words";

const practice: Practice = {
  status: "rolled_back",
  plan: [{ setting: "login_banner", before: "Authorised use only", after: "Authorised use only (practice)" }],
  calls: [{ kind: "forward" }, { kind: "forward" }, { kind: "compensate" }],
  restored: true,
};

describe("getting ready", () => {
  it.each([
    [{ percent: 75 }, null, false],
    [{ percent: 100 }, null, true],
    [{ percent: 100 }, practice, false],
    [undefined, null, false],
  ])("readiness %j with a result %s hides: %s", (readiness, result, hidden) => expect(cardHidden(readiness, result)).toBe(hidden));

  it("reads a practice run", () => {
    expect(practiceLines(practice)).toEqual([
      " The practice change was undone, as planned",
      "Planned: login_banner from “Authorised use only” to “Authorised use only (practice)”",
      "Applied step by step, each call recorded before it was sent (2 steps)",
      "The check after it failed on purpose: every step was undone in reverse (1 undone)",
      "Read back: the practice target holds exactly what it held before.",
      "A real change to one of your systems goes exactly this way, and waits for your approval first.",
    ]);
    const failed = practiceLines({ ...practice, status: "needs_human_now", restored: false });
    expect(failed[0]).toBe(" The practice change was needs human_now");
    expect(failed[4]).toBe("Read back: not as before. Look at the change.");
  });

  it.each([
    ["local", ["ok", "warn", "fail"], "Vostrelane on this computer: 50% ready · 2 to look at"],
    ["server", ["ok"], "This server: 50% ready"],
  ] as const)("system line on %s", (runtime, statuses, line) =>
    expect(systemLine({ runtime, percent: 50, checks: statuses.map((status) => ({ area: "a", name: status, status, says: "", fix: "" })) })).toBe(line));
});
