// When the sign-in form may be sent, and how it shows emails and setup codes.
import { describe, expect, it } from "vitest";
import type { AuthConfig } from "../../shared/types/session";
import { canSubmit, formShape, formatSetupCode, isValidEmail, type FormValues } from "./signInRules";

const config = (fields: Partial<AuthConfig> = {}): AuthConfig => ({
  required: true, setup: false, local_setup: false, signup: true, methods: ["password"],
  verify_email: false, mail: true, organisation: false, ...fields,
});
const values = (fields: Partial<FormValues> = {}): FormValues => ({
  name: "Thandi", email: "thandi@isp.example", password: "correct horse battery", setupCode: "", code: "", codeSent: false, ...fields,
});

describe("sign-in form rules", () => {
  it.each([
    ["a@b.co", true], ["a@b.c", false], ["a@@b.co", false], ["a b@c.co", false], ["ab.co", false], ["a@b.co.za", true],
  ])("email %j valid: %s", (email, valid) => expect(isValidEmail(email)).toBe(valid));

  it.each([
    ["abcd1234efgh", "ABCD-1234-EFGH"], ["ab-cd 12", "ABCD-12"], ["abcd1234efgh9999", "ABCD-1234-EFGH"], ["", ""],
  ])("setup code %j shows as %j", (typed, shown) => expect(formatSetupCode(typed)).toBe(shown));

  it.each([
    ["sign-in with a password", config(), "sign-in", false, values({ name: "" }), true],
    ["sign-in without a password", config(), "sign-in", false, values({ password: "" }), false],
    ["sign-in with a passkey needs no password", config(), "sign-in", true, values({ password: "" }), true],
    ["create with a short password", config(), "create", false, values({ password: "fourteen chars" }), false],
    ["create with a blank name", config(), "create", false, values({ name: "  " }), false],
    ["create with a passkey needs no password", config(), "create", true, values({ password: "" }), true],
    ["first account away from the server needs its setup code", config({ setup: true }), "create", false, values(), false],
    ["first account on this computer needs none", config({ setup: true, local_setup: true }), "create", false, values(), true],
    ["a sent code of five digits", config({ verify_email: true }), "create", false, values({ codeSent: true, code: "12345" }), false],
    ["a sent code of six digits", config({ verify_email: true }), "create", false, values({ codeSent: true, code: "123456" }), true],
    ["a code is needed but there is no mail", config({ verify_email: true, mail: false }), "create", false, values(), false],
    ["the first account proves no email", config({ setup: true, local_setup: true, verify_email: true, mail: false }), "create", false, values(), true],
  ] as const)("%s", (_, cfg, mode, passkeys, vals, allowed) => {
    expect(canSubmit(formShape(cfg, mode, passkeys), mode, vals)).toBe(allowed);
  });
});
