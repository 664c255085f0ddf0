// @vitest-environment node
// The health probe's verdicts and texts for each kind of answer.
import { createServer, type Server, type Socket } from "node:net";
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

describe("a listener that never answers", () => {
  let server: Server | undefined;
  const held: Socket[] = [];
  afterEach(async () => {
    held.forEach((socket) => socket.destroy());
    await new Promise((done) => server?.close(done));
  });

  async function silentAddress(): Promise<string> {
    server = createServer((socket) => void held.push(socket)); // accepts, reads, never writes
    await new Promise<void>((done) => server!.listen(0, "127.0.0.1", done));
    const { port } = server.address() as { port: number };
    return `http://127.0.0.1:${port}`;
  }

  it("counts as unreachable once the deadline passes", async () => {
    const address = await silentAddress();
    await expect(probeHealth(address, undefined, 1_000)).resolves.toEqual({
      ready: false,
      text: `No Vostrelane answers at ${address}. Check the address (its administrator has it) and your connection. (no answer within 1 second)`,
    });
  });

  it("is cancelled by its caller before the deadline, as a cancellation", async () => {
    const address = await silentAddress();
    const controller = new AbortController();
    const probe = probeHealth(address, controller.signal, 5_000);
    await vi.waitFor(() => expect(held).toHaveLength(1));
    controller.abort();
    await expect(probe).rejects.toMatchObject({ name: "AbortError" });
  });
});
