import { describe, expect, it } from "vitest";
import {
  canCancelRecovery, canCheckInvite, canSavePassword, canSendSecondFactor, formatInviteCode, formatOneTimeCode,
  groupKey, parseJoinFragment, recoveryCodesText,
} from "./stepRules";

describe("the account steps' input rules", () => {
  it.each([
    ["abcd-efgh-jk", "ABCD-EFGH-JK"],
    ["ab cd!ef_gh", "ABCDEFGH"],
    ["abcd-efgh-jklm-nopq", "ABCD-EFGH-JKLM"],
  ])("shows the invitation code %j as %j", (typed, shown) => expect(formatInviteCode(typed)).toBe(shown));

  it.each([
    ["blue-shop", "ABCD-EFGH-JKL", false],
    ["blue-shop", "ABCD-EFGH-JKLM", true],
    ["  ", "ABCD-EFGH-JKLM", false],
    ["blue-shop", "------------", false],
  ])("continues with %j and %j: %s", (organisation, code, ok) => expect(canCheckInvite(organisation, code)).toBe(ok));

  it.each([
    ["code", "12345", false],
    ["code", "123456", true],
    ["code", "12345a", false],
    ["recovery", "  ABCDE-FGH  ", false],
    ["recovery", "ABCDE-FGHIJ", true],
  ] as const)("sends a %s of %j: %s", (kind, value, ok) => expect(canSendSecondFactor(kind, value)).toBe(ok));

  it("keeps digits only, six at most", () => expect(formatOneTimeCode("12 34-567")).toBe("123456"));

  it("needs two equal passwords of 15 characters", () => {
    expect(canSavePassword("fourteen chars", "fourteen chars")).toBe(false);
    expect(canSavePassword("fifteen chars!!", "fifteen chars!?")).toBe(false);
    expect(canSavePassword("fifteen chars!!", "fifteen chars!!")).toBe(true);
  });

  it("asks for a valid email and a cancel code of 12", () => {
    expect(canCancelRecovery("a@b.co", "ABCD-EFGH-JKLM")).toBe(true);
    expect(canCancelRecovery("a@b", "ABCD-EFGH-JKLM")).toBe(false);
    expect(canCancelRecovery("a@b.co", "ABCD-EFGH-JK")).toBe(false);
  });

  it("groups the key by four", () => expect(groupKey("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP")).toBe("JBSW Y3DP EHPK 3PXP JBSW Y3DP EHPK 3PXP"));

  it("writes the recovery-codes file exactly", () => {
    expect(recoveryCodesText(["AAAAA-BBBBB", "CCCCC-DDDDD"])).toBe(
      "Vostrelane recovery codes (each works once)\n\nAAAAA-BBBBB\nCCCCC-DDDDD\n",
    );
  });

  it.each([
    ["#/join/blue-shop/ABCD-EFGH-JKLM", { organisation: "blue-shop", code: "ABCD-EFGH-JKLM" }],
    ["#/join/Blue%20Shop/abcd-efgh-jklm", { organisation: "Blue Shop", code: "ABCD-EFGH-JKLM" }],
    ["#/join/blue-shop/AB<CD", null],
    ["#/join/%E0%A4%A/ABCD", null],
    ["#/cases", null],
  ])("reads the join fragment %j", (hash, expected) => expect(parseJoinFragment(hash)).toEqual(expected));
});
