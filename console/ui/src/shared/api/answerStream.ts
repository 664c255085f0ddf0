// The assistant's answer as a stream of JSON lines: steps and tool calls as
// they happen, then the final answer.
import { ApiError } from "./ApiError";
import { errorFromResponse } from "./errorMapping";
import { jsonRequest, rawRequest } from "./request";

export interface StreamHandlers {
  onStep?: (step: unknown) => void;
  onCall?: (call: unknown) => void;
}

export const CUT_OFF_MESSAGE = "The answer was cut off before it finished. Try again.";

/** Reads lines of JSON until `final`; lines and characters may be split across chunks, and
 * a line counts only once its newline has come. */
export async function readAnswerLines<T>(body: ReadableStream<Uint8Array>, handlers: StreamHandlers): Promise<T> {
  const reader = body.getReader();
  const decoder = new TextDecoder("utf-8");
  let buffer = "";
  const handle = (line: string): { final: T } | null => {
    if (!line.trim()) return null;
    let message: Record<string, unknown>;
    try {
      message = JSON.parse(line);
    } catch {
      return null;
    }
    if ("step" in message) handlers.onStep?.(message.step);
    if ("call" in message) handlers.onCall?.(message.call);
    if ("error" in message) throw new ApiError(500, String(message.error));
    if ("final" in message) return { final: message.final as T };
    return null;
  };
  try {
    for (;;) {
      const { done, value } = await reader.read();
      buffer += done ? decoder.decode() : decoder.decode(value, { stream: true });
      const lines = buffer.split(/\r?\n/);
      // Only whole lines count: text after the last newline when the body ends is a cut-off.
      buffer = lines.pop() ?? "";
      for (const line of lines) {
        const result = handle(line);
        if (result) return result.final;
      }
      if (done) break;
    }
  } finally {
    reader.cancel().catch(() => undefined);
  }
  throw new ApiError(502, CUT_OFF_MESSAGE);
}

export async function chatStream<T = unknown>(
  body: unknown,
  onStep?: (step: unknown) => void,
  signal?: AbortSignal,
  onCall?: (call: unknown) => void,
): Promise<T> {
  const response = await rawRequest("/assistant/chat/stream", { method: "POST", body: JSON.stringify(body), signal });
  if (!response.ok) throw await errorFromResponse(response);
  if (!response.body) {
    return jsonRequest<T>("/assistant/chat", { method: "POST", body: JSON.stringify(body), signal });
  }
  return readAnswerLines<T>(response.body, { onStep, onCall });
}
