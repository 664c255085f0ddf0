import { describe, expect, it } from "vitest";
import { aiName, deviceName } from "./deviceName";

describe("device names", () => {
  it.each([
    [null, "Unknown device"],
    ["", "Unknown device"],
    ["Mozilla/5.0 (Windows NT 10.0) AppleWebKit/605.1.15 Vostrelane/0.1.2", "Vostrelane desktop app"],
    ["net.vostrelane.console WebKitGTK", "Vostrelane desktop app"],
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/131.0 Safari/537.36 Edg/131.0", "Edge on Windows"],
    ["Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0", "Firefox on Linux"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 Version/17.0 Safari/605.1.15", "Safari on macOS"],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Safari/604.1", "Safari on iOS"],
    ["Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 Chrome/131.0 Mobile Safari/537.36", "Chrome on Android"],
    ["python-httpx/0.28", "A script"],
    ["curl/8.5.0", "A script"],
    ["SomethingElse/1.0", "A browser"],
  ])("names %j %j", (agent, name) => expect(deviceName(agent)).toBe(name));

  it("drops the AI mark", () => {
    expect(aiName("AI: Claude")).toBe("Claude");
    expect(aiName(null)).toBe("An AI");
  });
});
