// The four cells of a change's signals row, as texts and tones, shared by deck, card and page.
import { humanise, pluralCount } from "../shared/text/format";
import type { Tone } from "../shared/types/tone";
import type { Change } from "./types";
import { cleanPrincipals, riskTone, undoWords } from "./words";

export interface Signal {
  label: string;
  text: string;
  tone?: Tone;
  tooltip?: string;
}

export function approversText(authority: Change["authority"]): string {
  if (authority.approvals > 1) return `${authority.approvals} approvers`;
  if (authority.approvers_only) return "an approver";
  return "one person";
}

export function signals(change: Change): Signal[] {
  const requester = change.request?.by ? cleanPrincipals(change.request.by) : null;
  const target = change.device?.name ?? change.target.kind;
  const from: Signal = {
    label: "From",
    text: `${requester ?? "an agent"} → ${target}`,
    tooltip: requester ? `Asked for by ${requester}` : "Proposed by an agent, from what it found",
  };

  const approvers = approversText(change.authority);
  const gap = change.gap;
  let policy: Signal;
  if (gap?.decision && gap.decision !== "proceed") {
    policy = {
      label: "Policy",
      text: `${pluralCount(gap.not_known.length, "thing")} not known · ${approvers}`,
      tone: "minor",
      tooltip: "The gap check held it for a person",
    };
  } else {
    const checked = Boolean(gap?.decision);
    const draft = change.target.kind === "device" && change.write_mode !== "live" ? " · draft only" : "";
    policy = { label: "Policy", text: `${checked ? "Known enough · " : ""}needs ${approvers}${draft}`, tone: checked ? "ok" : undefined };
  }

  const riskClass = change.risk?.class ?? "";
  const blast = change.blast;
  let reach = `${riskClass} risk`;
  if (blast) {
    const tools = blast.tools.length ? ` in ${pluralCount(blast.tools.length, "tool")}` : "";
    reach = `${pluralCount(blast.reached.length, "thing")}${tools} · ${riskClass} risk`;
  }
  const undo = undoWords(change.reversibility);
  return [
    from,
    policy,
    { label: "Reach", text: reach, tone: riskTone(riskClass), tooltip: blast?.says || undefined },
    { label: "Undo", text: undo.label, tone: undo.tone, tooltip: `Reversibility ${change.reversibility ?? humanise("")}` },
  ];
}
