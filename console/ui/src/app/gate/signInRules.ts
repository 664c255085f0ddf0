// The sign-in form's conditions: which fields it asks for and when it may be sent.
import type { AuthConfig } from "../../shared/types/session";

export type Mode = "create" | "sign-in";

export const MIN_PASSWORD = 15;

/** One or more characters other than "@" and blanks, "@", the same, a dot, two or more. */
export const isValidEmail = (email: string) => /^[^@\s]+@[^@\s]+\.[^@\s]{2,}$/.test(email);

/** Upper-cased as typed and grouped "XXXX-XXXX-XXXX". */
export function formatSetupCode(typed: string): string {
  const plain = typed.toUpperCase().replace(/[^A-Z0-9]/g, "").slice(0, 12);
  return plain.match(/.{1,4}/g)?.join("-") ?? "";
}

export interface FormValues {
  name: string;
  email: string;
  password: string;
  setupCode: string;
  code: string;
  codeSent: boolean;
}

export interface FormShape {
  showName: boolean;
  showEmail: boolean;
  needsPassword: boolean;
  needsSetupCode: boolean;
  needsEmailCode: boolean;
  mailMissing: boolean;
}

export function formShape(config: AuthConfig, mode: Mode, passkeys: boolean): FormShape {
  const create = mode === "create";
  const needsEmailCode = create && config.verify_email && !config.setup;
  return {
    showName: create,
    showEmail: !(mode === "sign-in" && passkeys),
    needsPassword: !passkeys,
    needsSetupCode: create && config.setup && !config.local_setup,
    needsEmailCode,
    mailMissing: needsEmailCode && !config.mail,
  };
}

/** Whether the submit button may be pressed. */
export function canSubmit(shape: FormShape, mode: Mode, values: FormValues): boolean {
  if (!isValidEmail(values.email)) return false;
  if (shape.mailMissing) return false;
  if (shape.needsPassword && values.password === "") return false;
  if (mode === "create") {
    if (!values.name.trim()) return false;
    if (shape.needsPassword && values.password.length < MIN_PASSWORD) return false;
  }
  if (shape.needsSetupCode && !values.setupCode.trim()) return false;
  if (values.codeSent && values.code.replace(/\D/g, "").length < 6) return false;
  return true;
}
