// The facts line of a deck row, as its parts in order.
import { dateTime, shortDuration } from "../shared/text/format";
import type { Change } from "./types";
import { cleanPrincipals, FINISHED_OK, statusWords } from "./words";

function approver(by: string): string {
  if (by === "inlay:auto") return "automatic";
  return by.replace(/^human:/, "");
}

export function deckFacts(change: Change, now: number): string[] {
  const facts: string[] = [];
  const requestLike = (change.case_title ?? "").startsWith("Request by ") && (change.diagnosis ?? "").startsWith("Requested by ");
  if (!requestLike) {
    if (change.case_title) facts.push(cleanPrincipals(change.case_title));
    else if (change.request?.by) facts.push(`asked by ${cleanPrincipals(change.request.by)}`);
    else facts.push("not part of a case");
  }
  const planned = Date.parse(change.planned_at);
  facts.push(`proposed ${dateTime(change.planned_at)} · ${shortDuration(Math.max(0, (now - planned) / 1000))} ago`);
  if (change.approvals.length) facts.push(`approved by ${change.approvals.map((a) => approver(a.by)).join(", ")}`);
  if (change.rejections.length) facts.push(`rejected: ${change.rejections[0].why}`);
  const open = change.waits_for.filter((w) => !FINISHED_OK.has(w.status));
  if (open.length)
    facts.push(
      "waits for " +
        open
          .map((w) => `“${w.says.length ? w.says.join("; ") : "another change"}” (${statusWords(w.status).label.toLowerCase()})`)
          .join(", "),
    );
  if (typeof change.result === "string" && change.result) facts.push(cleanPrincipals(change.result));
  return facts;
}
