// The input rules of the account steps: invitation codes, one-time codes,
// recovery codes, the authenticator's key and the recovery-codes file.
import { MIN_PASSWORD } from "../signInRules";

/** Upper-cased, letters, digits and dashes only, at most 14 characters. */
export function formatInviteCode(typed: string): string {
  return typed.toUpperCase().replace(/[^A-Z0-9-]/g, "").slice(0, 14);
}

const withoutDashes = (code: string) => code.replace(/-/g, "").length;

export function canCheckInvite(organisation: string, code: string): boolean {
  return organisation.trim() !== "" && withoutDashes(code) >= 12;
}

export const canCancelRecovery = (email: string, code: string) => /^[^@\s]+@[^@\s]+\.[^@\s]{2,}$/.test(email) && withoutDashes(code) >= 12;

/** Digits only, at most six. */
export const formatOneTimeCode = (typed: string) => typed.replace(/\D/g, "").slice(0, 6);

export const isSixDigits = (code: string) => /^\d{6}$/.test(code);

export function canSendSecondFactor(kind: "code" | "recovery", value: string): boolean {
  return kind === "code" ? isSixDigits(value) : value.trim().length >= 10;
}

export function passwordProblem(password: string, again: string, differ: string): string | null {
  if (password.length < MIN_PASSWORD) return null;
  return again && again !== password ? differ : null;
}

export const canSavePassword = (password: string, again: string) => password.length >= MIN_PASSWORD && password === again;

/** The key shown for typing by hand: groups of four characters. */
export function groupKey(secret: string): string {
  return secret.replace(/\s+/g, "").match(/.{1,4}/g)?.join(" ") ?? "";
}

export const RECOVERY_FILE_NAME = "vostrelane-recovery-codes.txt";

/** The header line, a blank line, one code per line and a final line break. */
export function recoveryCodesText(codes: string[]): string {
  return `Vostrelane recovery codes (each works once)\n\n${codes.join("\n")}\n`;
}

/** The join fragment "#/join/{organisation}/{code}", or null. */
export function parseJoinFragment(hash: string): { organisation: string; code: string } | null {
  const match = /^#\/join\/([^/]+)\/([A-Za-z0-9-]+)$/.exec(hash);
  if (!match) return null;
  try {
    return { organisation: decodeURIComponent(match[1]), code: formatInviteCode(match[2]) };
  } catch {
    return null;
  }
}
