import { describe, expect, it } from "vitest";
import { actorName, entryTail, kindWords, sessionsText } from "./recordWords";
import { codesLeftText } from "../security/AuthenticatorBlock";
import { passwordDoneText } from "../security/PasswordBlock";

describe("the security record in words", () => {
  it.each([
    ["sign_in_second_factor_asked", "password right, code asked"],
    ["mfa_reset", "authenticator reset"],
    ["policy_refused", "was refused"],
    ["role_changed", "role_changed"],
  ])("reads %j as %j", (kind, words) => expect(kindWords(kind)).toBe(words));

  it.each([
    ["human:Thandi Mokoena", "Thandi Mokoena"],
    ["system:sign-in", "sign-in"],
    ["agent:dedurar", "the dedurar agent"],
  ])("names the actor %j", (actor, name) => expect(actorName(actor)).toBe(name));

  it("adds only what the entry has", () => {
    expect(entryTail({ at: "", actor: "", kind: "account_disabled", username: "a@b.co", why: "left", address: "10.0.0.1" })).toBe(
      "account disabled · a@b.co · left · from 10.0.0.1",
    );
    expect(entryTail({ at: "", actor: "", kind: "signed_out" })).toBe("signed out");
  });
});

describe("plurals", () => {
  it.each([
    [0, "0 active sessions"],
    [1, "1 active session"],
    [2, "2 active sessions"],
  ])("%i sessions", (n, text) => expect(sessionsText(n)).toBe(text));

  it.each([
    [1, "1 recovery code left · make new ones soon"],
    [3, "3 recovery codes left · make new ones soon"],
    [4, "4 recovery codes left"],
  ])("%i recovery codes", (n, text) => expect(codesLeftText(n)).toBe(text));

  it.each([
    [true, 0, "Changed."],
    [true, 2, "Changed. 2 other session(s) were signed out."],
    [false, 1, "Set. 1 other session(s) were signed out."],
  ])("a password done (had one: %s, ended %i)", (had, ended, text) => expect(passwordDoneText(had, ended)).toBe(text));
});
