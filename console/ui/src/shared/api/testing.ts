// Helpers for the request layer's tests: a scripted fetch and answers.
import { vi } from "vitest";

export function jsonAnswer(status: number, body: unknown, headers: Record<string, string> = {}): Response {
  return new Response(JSON.stringify(body), { status, headers: { "content-type": "application/json", ...headers } });
}

export function htmlAnswer(status: number, statusText = ""): Response {
  return new Response("<!doctype html><p>page</p>", { status, statusText, headers: { "content-type": "text/html" } });
}

export interface Sent {
  url: string;
  method: string;
  headers: Headers;
  body: unknown;
}

/** Replaces fetch with one that answers in turn; returns what was sent. */
export function scriptFetch(...answers: (Response | Error | ((sent: Sent) => Response))[]): Sent[] {
  const sent: Sent[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit = {}) => {
      const request: Sent = {
        url,
        method: init.method ?? "GET",
        headers: new Headers(init.headers),
        body: typeof init.body === "string" ? JSON.parse(init.body) : init.body,
      };
      sent.push(request);
      const next = answers.shift();
      if (next === undefined) throw new Error("no answer scripted");
      if (next instanceof Error) throw next;
      return typeof next === "function" ? next(request) : next;
    }),
  );
  return sent;
}
