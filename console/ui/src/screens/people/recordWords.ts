// The security record's kinds in words, and one entry's line.
import { principal } from "../../shared/text/format";

const KINDS: Record<string, string> = {
  signed_in: "signed in",
  signed_out: "signed out",
  sign_in_refused: "sign-in refused",
  sign_in_second_factor_asked: "password right, code asked",
  session_ended: "ended a session",
  password_changed: "changed their password",
  account_created: "account made",
  account_password_reset: "password reset",
  account_disabled: "account disabled",
  account_enabled: "account enabled",
  account_unlocked: "account unlocked",
  mfa_enrolled: "set up an authenticator",
  mfa_removed: "turned the authenticator off",
  mfa_reset: "authenticator reset",
  recovery_code_used: "used a recovery code",
  recovery_codes_renewed: "made new recovery codes",
  step_up: "confirmed it was them",
  policy_changed: "changed the policy",
  policy_refused: "was refused",
  elevation_granted: "raised authority",
  elevation_revoked: "ended raised authority",
};

export const kindWords = (kind: string) => KINDS[kind] ?? kind;

export const actorName = (actor: string | null | undefined) => principal((actor ?? "").replace(/^system:/, ""));

export interface RecordEntry {
  at: string;
  actor: string;
  kind: string;
  username?: string | null;
  why?: string | null;
  address?: string | null;
}

/** What follows the actor: the kind in words, then the person, reason and address. */
export function entryTail(entry: RecordEntry): string {
  return [
    kindWords(entry.kind),
    entry.username ? ` · ${entry.username}` : "",
    entry.why ? ` · ${entry.why}` : "",
    entry.address ? ` · from ${entry.address}` : "",
  ].join("");
}

export function sessionsText(n: number): string {
  return `${n} active session${n === 1 ? "" : "s"}`;
}
