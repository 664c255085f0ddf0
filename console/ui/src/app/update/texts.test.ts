import { afterEach, describe, expect, it, vi } from "vitest";
import { isPostponed, LATER_KEY, postpone } from "./postpone";
import { formatSize, progressText, translateFailure } from "./texts";

describe("update texts", () => {
  it.each([
    [1_536_000, "1.5 MB"],
    [400, "1 kB"],
    [0, "1 kB"],
    [1_000_000, "1000 kB"],
    [1_000_001, "1.0 MB"],
    [1499, "1 kB"],
    [1500, "2 kB"],
  ])("shows %i bytes as %s", (bytes, shown) => expect(formatSize(bytes)).toBe(shown));

  it.each([
    [1_000, 1_536_000, "Downloading 1 kB of 1.5 MB…"],
    [2_500_000, null, "Downloading 2.5 MB…"],
    [2_500, 0, "Downloading 3 kB…"],
  ])("progress %i of %s", (got, total, text) => expect(progressText(got, total)).toBe(text));

  const NOT_ITSELF = "This build does not update itself: install the newest version once, and it will from then on.";
  const UNREACHABLE = "Could not reach the release channel; it will try again later.";
  const UNSIGNED = "The download was not signed by Vostrelane, so it was not installed.";
  it.each([
    ["updating is not allowed in this build", NOT_ITSELF],
    ["The Updater Plugin is missing", NOT_ITSELF],
    ["Not Found", NOT_ITSELF],
    ["network error: Could not connect to server", UNREACHABLE],
    ["Failed to fetch", UNREACHABLE],
    ["DNS lookup failed", UNREACHABLE],
    ["operation TIMED OUT", UNREACHABLE],
    ["signature check failed: the package does not match its signature", UNSIGNED],
    // The first row wins: a network failure that mentions a signature reads as unreachable.
    ["network error: the signature server is down", UNREACHABLE],
    ["the update package was refused: it holds no program vostrelane_console", "the update package was refused: it holds no program vostrelane_console"],
  ])("translates %j", (text, shown) => expect(translateFailure(text)).toBe(shown));

  it("reads an Error's message", () => expect(translateFailure(new Error("dns"))).toBe(UNREACHABLE));
});

describe("postponing", () => {
  const HOUR = 3_600_000;
  const at = 1_800_000_000_000;
  afterEach(() => {
    vi.restoreAllMocks();
    localStorage.clear();
  });

  it.each([
    ["23 h 59 later", "0.1.3", at + 24 * HOUR - 60_000, true],
    ["24 h later", "0.1.3", at + 24 * HOUR, false],
    ["another version", "0.1.4", at + HOUR, false],
    ["a stamp in the future", "0.1.3", at - HOUR, false],
  ])("%s", (_, version, now, postponed) => {
    postpone("0.1.3", at);
    expect(isPostponed(version, now)).toBe(postponed);
  });

  it.each(["not json", "null", '"0.1.3"', '{"version":"0.1.3"}', '{"version":"0.1.3","at":"1"}'])(
    "junk %s is not a postponement",
    (junk) => {
      localStorage.setItem(LATER_KEY, junk);
      expect(isPostponed("0.1.3", at)).toBe(false);
    },
  );

  it("ignores storage that throws", () => {
    vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(() => postpone("0.1.3", at)).not.toThrow();
    expect(isPostponed("0.1.3", at)).toBe(false);
  });
});
