// The request layer: every call to the platform goes through here. It builds
// the address and headers, maps failures to ApiError, ends the session on a
// 401, and repeats a weighty change once the person confirmed it is them.
import { clearSession, getSession, sessionToken } from "../session/sessionStore";
import { serverAddress, surface } from "../session/server";
import { requestStepUp } from "../session/stepUp";
import { ApiError, isAbort } from "./ApiError";
import { withOperatorBody, withOperatorQuery } from "./attribution";
import { WEB_PAGE_MESSAGE, isJson, unreachableMessage } from "./connectionTexts";
import { errorFromResponse } from "./errorMapping";

export interface JsonOptions extends RequestInit {
  /** The caller ignores the answer, so an empty 204 is a success. */
  emptyOk?: boolean;
}

// A refusal on these routes is the answer to what the person typed, not the
// end of their session: a wrong password while confirming must not sign them out.
const KEEPS_SESSION_ON_401 = new Set(["/auth/sign-in", "/auth/mfa", "/auth/reauth", "/auth/passkey/reauth"]);

export const SESSION_ENDED_REASON = "Your session has ended. Sign in again.";

function pathOnly(path: string): string {
  return path.split(/[?#]/, 1)[0];
}

export async function rawRequest(path: string, init: RequestInit = {}): Promise<Response> {
  const headers = new Headers({ "Content-Type": "application/json", "X-Vostrelane-Surface": surface() });
  const token = sessionToken();
  if (token) headers.set("Authorization", `Bearer ${token}`);
  new Headers(init.headers).forEach((value, name) => headers.set(name, value));
  const address = serverAddress();
  let response: Response;
  try {
    response = await fetch(`${address}/api${path}`, { ...init, headers });
  } catch (error) {
    if (isAbort(error) || init.signal?.aborted) throw error;
    throw new ApiError(0, unreachableMessage(address, error instanceof Error ? error.message : ""), "unreachable");
  }
  if (response.status === 401 && !KEEPS_SESSION_ON_401.has(pathOnly(path)) && getSession()) {
    clearSession(SESSION_ENDED_REASON);
  }
  return response;
}

export async function jsonRequest<T = unknown>(path: string, options: JsonOptions = {}, confirmed = false): Promise<T> {
  const { emptyOk, ...init } = options;
  const response = await rawRequest(path, init);
  if (!response.ok) {
    const error = await errorFromResponse(response);
    if (error.code !== "step_up_required" || confirmed) throw error;
    try {
      await requestStepUp(error.message);
    } catch (refusal) {
      throw new ApiError(error.status, refusal instanceof Error ? refusal.message : String(refusal), "not_confirmed");
    }
    return jsonRequest<T>(path, options, true);
  }
  if (response.status === 204 && emptyOk) return undefined as T;
  if (!isJson(response)) throw new ApiError(response.status, WEB_PAGE_MESSAGE, "not_vostrelane");
  try {
    return (await response.json()) as T;
  } catch (error) {
    if (isAbort(error)) throw error;
    throw new ApiError(response.status, WEB_PAGE_MESSAGE, "not_vostrelane");
  }
}

export function read<T = unknown>(path: string, signal?: AbortSignal): Promise<T> {
  return jsonRequest<T>(withOperatorQuery(path), { method: "GET", signal });
}

function send<T>(method: string, path: string, body: unknown, emptyOk: boolean, signal?: AbortSignal): Promise<T> {
  const payload = withOperatorBody(body);
  return jsonRequest<T>(path, {
    method,
    body: payload === undefined ? undefined : JSON.stringify(payload),
    emptyOk,
    signal,
  });
}

/** Writes carry a signal only where the screen that asked may go away first (the gate's sign-in). */
export const create = <T = unknown>(path: string, body?: unknown, signal?: AbortSignal) =>
  send<T>("POST", path, body, false, signal);
export const replace = <T = unknown>(path: string, body?: unknown) => send<T>("PUT", path, body, false);

/** A write whose answer nobody reads: an empty 204 counts as done. */
export const createIgnoringAnswer = (path: string, body?: unknown, signal?: AbortSignal) =>
  send<void>("POST", path, body, true, signal);

export function remove<T = unknown>(path: string): Promise<T> {
  return jsonRequest<T>(withOperatorQuery(path), { method: "DELETE", emptyOk: true });
}
