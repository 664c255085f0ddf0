// The assistant's answer stream: split lines and characters, errors, a cut-off answer.
import { describe, expect, it, vi } from "vitest";
import { ApiError } from "./ApiError";
import { readAnswerLines } from "./answerStream";

function streamOf(chunks: (string | Uint8Array)[]): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(typeof chunk === "string" ? encoder.encode(chunk) : chunk);
      controller.close();
    },
  });
}

describe("answer stream", () => {
  it("joins lines and characters split across chunks", async () => {
    const bytes = new TextEncoder().encode('{"step":"Lookin\u00e9 at R\u00f8uter"}\n');
    const split = bytes.indexOf(0xc3) + 1; // inside the two bytes of "é"
    const steps: unknown[] = [];
    const calls: unknown[] = [];
    const final = await readAnswerLines(
      streamOf([bytes.slice(0, split), bytes.slice(split), '{"call":{"tool":"x"}}\r\n\n{"fin', 'al":{"text":"done"}}\n']),
      { onStep: (s) => steps.push(s), onCall: (c) => calls.push(c) },
    );
    expect(steps).toEqual(["Lookiné at Røuter"]);
    expect(calls).toEqual([{ tool: "x" }]);
    expect(final).toEqual({ text: "done" });
  });

  it.each([
    ["an error line", ['{"step":1}\n{"error":"The model failed."}\n'], 500, "The model failed."],
    ["no final", ['{"step":1}\n'], 502, "The answer was cut off before it finished. Try again."],
    ["a final without its newline", ['{"step":1}\n{"final":{"text":"done"}}'], 502,
      "The answer was cut off before it finished. Try again."],
  ])("%s raises", async (_, chunks, status, message) => {
    const onStep = vi.fn();
    const error = (await readAnswerLines(streamOf(chunks), { onStep }).catch((e: unknown) => e)) as ApiError;
    expect(error).toBeInstanceOf(ApiError);
    expect([error.status, error.message]).toEqual([status, message]);
    expect(onStep).toHaveBeenCalledWith(1);
  });
});
