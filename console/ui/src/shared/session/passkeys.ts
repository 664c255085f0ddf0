// Passkey ceremonies in a browser: options from the platform's JSON, the
// credential back as JSON, and the texts for a device that did not confirm.
import { dayAndMonth } from "../text/format";
import { surface } from "./server";

type Json = Record<string, unknown>;

export class PasskeyError extends Error {
  /** The person declined or the device timed out, or no credential came. */
  readonly quiet: boolean;
  constructor(message: string, quiet: boolean) {
    super(message);
    this.name = "PasskeyError";
    this.quiet = quiet;
  }
}

/** Passkeys need a browser with credential creation; never on the desktop. */
export function canUsePasskeys(): boolean {
  return (
    surface() === "web" &&
    typeof window !== "undefined" &&
    typeof window.PublicKeyCredential !== "undefined" &&
    typeof navigator.credentials?.create === "function"
  );
}

export function fromBase64Url(text: string): ArrayBuffer {
  const base64 = text.replace(/-/g, "+").replace(/_/g, "/").padEnd(Math.ceil(text.length / 4) * 4, "=");
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes.buffer;
}

export function toBase64Url(buffer: ArrayBuffer | ArrayBufferView | null | undefined): string | null {
  if (!buffer) return null;
  const bytes = buffer instanceof ArrayBuffer ? new Uint8Array(buffer) : new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function decodeList(list: unknown): unknown {
  if (!Array.isArray(list)) return list;
  return list.map((entry: Json) => ({ ...entry, id: fromBase64Url(String(entry.id)) }));
}

interface ParsingCredential {
  parseCreationOptionsFromJSON?: (options: Json) => PublicKeyCredentialCreationOptions;
  parseRequestOptionsFromJSON?: (options: Json) => PublicKeyCredentialRequestOptions;
}

export function creationOptions(options: Json): PublicKeyCredentialCreationOptions {
  const native = (window.PublicKeyCredential as unknown as ParsingCredential | undefined)?.parseCreationOptionsFromJSON;
  if (native) return native(options);
  const user = options.user as Json;
  return {
    ...options,
    challenge: fromBase64Url(String(options.challenge)),
    user: { ...user, id: fromBase64Url(String(user.id)) },
    excludeCredentials: decodeList(options.excludeCredentials),
  } as unknown as PublicKeyCredentialCreationOptions;
}

export function requestOptions(options: Json): PublicKeyCredentialRequestOptions {
  const native = (window.PublicKeyCredential as unknown as ParsingCredential | undefined)?.parseRequestOptionsFromJSON;
  if (native) return native(options);
  return {
    ...options,
    challenge: fromBase64Url(String(options.challenge)),
    allowCredentials: decodeList(options.allowCredentials),
  } as unknown as PublicKeyCredentialRequestOptions;
}

/** The credential as JSON, binary members in unpadded base64url. */
export function credentialJson(credential: PublicKeyCredential): Json {
  const own = (credential as unknown as { toJSON?: () => Json }).toJSON;
  if (typeof own === "function") return own.call(credential);
  const response = credential.response as AuthenticatorAttestationResponse & AuthenticatorAssertionResponse;
  const body: Json = { clientDataJSON: toBase64Url(response.clientDataJSON) };
  if ("attestationObject" in response && response.attestationObject) {
    body.attestationObject = toBase64Url(response.attestationObject);
    body.transports = typeof response.getTransports === "function" ? response.getTransports() : [];
  } else {
    body.authenticatorData = toBase64Url(response.authenticatorData);
    body.signature = toBase64Url(response.signature);
    body.userHandle = toBase64Url(response.userHandle);
  }
  return {
    id: credential.id,
    rawId: toBase64Url(credential.rawId),
    type: credential.type,
    authenticatorAttachment: credential.authenticatorAttachment ?? null,
    clientExtensionResults: credential.getClientExtensionResults(),
    response: body,
  };
}

function declined(error: unknown): boolean {
  return error instanceof DOMException && (error.name === "NotAllowedError" || error.name === "AbortError");
}

export async function createPasskey(options: Json, signal?: AbortSignal): Promise<Json> {
  let credential: Credential | null;
  try {
    credential = await navigator.credentials.create({ publicKey: creationOptions(options), signal });
  } catch (error) {
    if (declined(error)) throw new PasskeyError("Not made: the device did not confirm it.", true);
    throw error;
  }
  if (!credential) throw new PasskeyError("Not made.", true);
  return credentialJson(credential as PublicKeyCredential);
}

export async function assertPasskey(options: Json, signal?: AbortSignal, conditional = false): Promise<Json> {
  let credential: Credential | null;
  try {
    credential = await navigator.credentials.get({
      publicKey: requestOptions(options),
      signal,
      ...(conditional ? { mediation: "conditional" as CredentialMediationRequirement } : {}),
    });
  } catch (error) {
    if (declined(error)) throw new PasskeyError("Not signed in: the device did not confirm it.", true);
    throw error;
  }
  if (!credential) throw new PasskeyError("Not signed in.", true);
  return credentialJson(credential as PublicKeyCredential);
}

/** "Linux · 05 Mar": the device kind from the user-agent text and the day. */
export function passkeyLabel(userAgent: string = navigator.userAgent, now: Date = new Date()): string {
  const kinds: [RegExp, string][] = [
    [/Windows/, "Windows"],
    [/Mac/, "Mac"],
    [/Android/, "Android"],
    [/iPhone/, "iPhone"],
    [/Linux/, "Linux"],
  ];
  const kind = kinds.find(([pattern]) => pattern.test(userAgent))?.[1] ?? "This device";
  return `${kind} · ${dayAndMonth(now)}`;
}
