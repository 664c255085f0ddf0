// The health probe's verdicts and texts for each kind of answer.
import { afterEach, describe, expect, it, vi } from "vitest";
import { htmlAnswer, jsonAnswer, scriptFetch } from "../../shared/api/testing";
import { probeHealth } from "./healthProbe";

afterEach(() => vi.unstubAllGlobals());

describe("health probe", () => {
  it.each([
    ["ready", jsonAnswer(200, { status: "ok" }), true, "Vostrelane answered. You can sign in."],
    ["migrating", jsonAnswer(503, { status: "starting", database: "migrating" }), false, "Vostrelane answered, but is not ready (migrating)."],
    ["status only", jsonAnswer(503, { status: "starting" }), false, "Vostrelane answered, but is not ready (starting)."],
    ["no fields", jsonAnswer(500, {}), false, "Vostrelane answered, but is not ready (500)."],
    ["HTML 503", htmlAnswer(503), false, "The address answered, but the Vostrelane service behind it is not running right now. Try again shortly, or tell its administrator."],
    ["HTML 200", htmlAnswer(200), false, "That address answers with a web page, not Vostrelane. Check the address (your administrator has it)."],
    ["no answer", new TypeError("Failed to fetch"), false, "No Vostrelane answers at https://ops.example.com. Check the address (its administrator has it) and your connection."],
  ])("%s", async (_, answer, ready, text) => {
    const sent = scriptFetch(answer);
    await expect(probeHealth("https://ops.example.com")).resolves.toEqual({ ready, text });
    expect(sent[0].url).toBe("https://ops.example.com/api/health");
    expect([...sent[0].headers.keys()]).toEqual([]);
  });
});
