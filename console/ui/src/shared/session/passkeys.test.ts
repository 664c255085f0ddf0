// Passkey JSON by hand, and the label a new passkey gets.
import { describe, expect, it } from "vitest";
import { credentialJson, fromBase64Url, passkeyLabel, requestOptions, toBase64Url } from "./passkeys";

describe("passkey JSON", () => {
  it("round-trips unpadded base64url", () => {
    const bytes = new Uint8Array([251, 255, 0, 62, 63]);
    const text = toBase64Url(bytes)!;
    expect(text).toBe("-_8APj8");
    expect(new Uint8Array(fromBase64Url(text))).toEqual(bytes);
  });

  it("decodes the challenge and the allowed credentials by hand when the browser cannot", () => {
    const options = requestOptions({ challenge: "AQID", allowCredentials: [{ id: "BAU", type: "public-key" }], rpId: "localhost" });
    expect(new Uint8Array(options.challenge as ArrayBuffer)).toEqual(new Uint8Array([1, 2, 3]));
    expect(new Uint8Array(options.allowCredentials![0].id as ArrayBuffer)).toEqual(new Uint8Array([4, 5]));
    expect(options.rpId).toBe("localhost");
  });

  it("writes an assertion without a user handle as null", () => {
    const credential = {
      id: "abc",
      rawId: new Uint8Array([1]).buffer,
      type: "public-key",
      authenticatorAttachment: undefined,
      getClientExtensionResults: () => ({}),
      response: { clientDataJSON: new Uint8Array([2]).buffer, authenticatorData: new Uint8Array([3]).buffer, signature: new Uint8Array([4]).buffer, userHandle: null },
    } as unknown as PublicKeyCredential;
    expect(credentialJson(credential)).toEqual({
      id: "abc",
      rawId: "AQ",
      type: "public-key",
      authenticatorAttachment: null,
      clientExtensionResults: {},
      response: { clientDataJSON: "Ag", authenticatorData: "Aw", signature: "BA", userHandle: null },
    });
  });

  it.each([
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "Windows"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", "Mac"],
    ["Mozilla/5.0 (Linux; Android 14; Pixel 8)", "Android"],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)", "Mac"],
    ["Mozilla/5.0 (X11; Linux x86_64)", "Linux"],
    ["curl/8", "This device"],
  ])("labels %s as %s", (ua, kind) => {
    expect(passkeyLabel(ua, new Date("2026-03-05T10:00:00Z"))).toBe(`${kind} · 05 Mar`);
  });
});
