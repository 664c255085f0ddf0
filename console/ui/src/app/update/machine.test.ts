import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DownloadEvent } from "../../shared/shell/update";
import { CHECK_EVERY_MS, FIRST_CHECK_MS, UpdateMachine, type UpdateDeps, type UpdateShell, type UpdateState } from "./machine";
import { NOTIFIED_KEY } from "./postpone";

const HANDLE = { id: "h1", version: "0.1.3", currentVersion: "0.1.2", body: "Faster.", date: "2026-12-01" };

function fakeShell(overrides: Partial<UpdateShell> = {}) {
  const calls: string[] = [];
  const shell: UpdateShell = {
    appVersion: async () => "0.1.2",
    check: vi.fn(async () => {
      calls.push("check");
      return HANDLE;
    }),
    download: async (id: string, onEvent: (event: DownloadEvent) => void) => {
      calls.push(`download ${id}`);
      onEvent({ event: "Started", data: { contentLength: 3000 } });
      onEvent({ event: "Progress", data: { chunkLength: 1000 } });
      onEvent({ event: "Progress", data: { chunkLength: 2000 } });
      onEvent({ event: "Finished" });
    },
    install: async (id: string) => {
      calls.push(`install ${id}`);
      return null;
    },
    restart: async () => {
      calls.push("restart");
      return new Promise(() => {});
    },
    localStop: async () => {
      calls.push("local_stop");
      return null;
    },
    localStart: async () => {
      calls.push("local_start");
      return "http://127.0.0.1:8000";
    },
    ...overrides,
  };
  return { shell, calls };
}

function machine(shell: UpdateShell, deps: Partial<UpdateDeps> = {}) {
  const rerunGate = vi.fn();
  const notify = vi.fn();
  const setLocalAddress = vi.fn();
  const updates = new UpdateMachine({
    updatesItself: () => true,
    shell: async () => shell,
    isLocal: () => true,
    serverAddress: () => "http://127.0.0.1:8000",
    setLocalAddress,
    rerunGate,
    notify,
    now: () => 1_800_000_000_000,
    ...deps,
  });
  const seen: UpdateState[] = [];
  updates.subscribe((state) => seen.push(state));
  return { updates, seen, rerunGate, notify, setLocalAddress };
}

afterEach(() => {
  localStorage.clear();
  vi.useRealTimers();
});

describe("the update machine", () => {
  it("never checks in a browser or without a channel", async () => {
    vi.useFakeTimers();
    const { shell } = fakeShell();
    const { updates } = machine(shell, { updatesItself: () => false });
    updates.start();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS + CHECK_EVERY_MS);
    expect(await updates.check()).toEqual({ stage: "idle" });
    expect(shell.check).not.toHaveBeenCalled();
  });

  it("checks 15 s after the start and every 6 hours, on one schedule however often it starts", async () => {
    vi.useFakeTimers();
    const { shell } = fakeShell({ check: vi.fn(async () => null) });
    const { updates } = machine(shell);
    updates.start();
    updates.start();
    await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS - 1);
    expect(shell.check).toHaveBeenCalledTimes(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(shell.check).toHaveBeenCalledTimes(1);
    expect(updates.current).toMatchObject({ stage: "none", current: "0.1.2" });
    await vi.advanceTimersByTimeAsync(CHECK_EVERY_MS);
    expect(shell.check).toHaveBeenCalledTimes(2);
  });

  it("offers a newer version, and a check during a check joins it", async () => {
    const { shell } = fakeShell();
    const { updates, seen } = machine(shell);
    const [first, second] = await Promise.all([updates.check(), updates.check()]);
    expect(first).toBe(second);
    expect(shell.check).toHaveBeenCalledTimes(1);
    expect(seen.map((s) => s.stage)).toEqual(["checking", "available"]);
    expect(first).toEqual({
      stage: "available",
      update: { version: "0.1.3", current: "0.1.2", notes: "Faster.", date: "2026-12-01", how: "desktop" },
    });
  });

  it("downloads with byte counts, stops the platform even when it will not stop, installs and restarts", async () => {
    const { shell, calls } = fakeShell({
      localStop: async () => {
        calls.push("local_stop");
        throw "the local platform is still running";
      },
    });
    const { updates, seen } = machine(shell);
    await updates.check();
    const [a, b] = [updates.install(), updates.install()];
    expect(a).toBe(b);
    await vi.waitFor(() => expect(calls).toContain("restart"));
    expect(calls).toEqual(["check", "download h1", "local_stop", "install h1", "restart"]);
    const downloads = seen.filter((s) => s.stage === "downloading").map((s) => s.stage === "downloading" && [s.got, s.total]);
    expect(downloads).toEqual([[0, null], [0, 3000], [1000, 3000], [3000, 3000], [3000, 3000]]);
    expect(updates.current.stage).toBe("installing");
    // refused while installing
    expect(await updates.check()).toBe(updates.current);
    expect(shell.check).toHaveBeenCalledTimes(1);
  });

  it("leaves a length of 0 unknown", async () => {
    const { shell } = fakeShell({
      download: async (_id, onEvent) => {
        onEvent({ event: "Started", data: { contentLength: 0 } });
        onEvent({ event: "Progress", data: { chunkLength: 400 } });
        throw "network error: the server answered HTTP 500";
      },
    });
    const { updates, seen } = machine(shell);
    await updates.check();
    await updates.install();
    expect(seen.filter((s) => s.stage === "downloading").at(-1)).toMatchObject({ got: 400, total: null });
    expect(updates.current).toEqual({ stage: "error", says: "Could not reach the release channel; it will try again later." });
  });

  it.each([
    ["the same address", async () => "http://127.0.0.1:8000/", false],
    ["another address", async () => "http://127.0.0.1:8011", true],
    ["a failed start", async () => Promise.reject("it did not start"), true],
  ])("after a failed install, starts the platform again (%s)", async (_, localStart, gate) => {
    const { shell, calls } = fakeShell({
      localStart: vi.fn(localStart),
      install: async () => {
        throw "the update package was refused: it holds a path outside its folder: ../x";
      },
    });
    const { updates, rerunGate } = machine(shell);
    await updates.check();
    await updates.install();
    expect(calls).toContain("local_stop");
    expect(shell.localStart).toHaveBeenCalledTimes(1);
    expect(rerunGate).toHaveBeenCalledTimes(gate ? 1 : 0);
    expect(updates.current).toEqual({ stage: "error", says: "the update package was refused: it holds a path outside its folder: ../x" });
  });

  it("does not start a platform it did not stop", async () => {
    const { shell } = fakeShell({ localStart: vi.fn(async () => "x"), restart: async () => Promise.reject("no exec") });
    const { updates, rerunGate } = machine(shell, { isLocal: () => false });
    await updates.check();
    await updates.install();
    expect(shell.localStart).not.toHaveBeenCalled();
    expect(rerunGate).not.toHaveBeenCalled();
    expect(updates.current).toEqual({ stage: "error", says: "no exec" });
  });

  it("announces a version once, across restarts of the page", async () => {
    const { shell } = fakeShell();
    const first = machine(shell);
    await first.updates.check();
    await first.updates.check();
    const second = machine(shell);
    await second.updates.check();
    expect(first.notify).toHaveBeenCalledTimes(1);
    expect(first.notify).toHaveBeenCalledWith("Vostrelane can be updated", "Version 0.1.3 is ready. Open Vostrelane to update.");
    expect(second.notify).not.toHaveBeenCalled();
    expect(localStorage.getItem(NOTIFIED_KEY)).toBe("0.1.3");
  });

  it("keeps working when storage throws", async () => {
    const denied = vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new Error("denied");
    });
    const { shell } = fakeShell();
    const { updates, notify } = machine(shell);
    await updates.check();
    updates.postpone("0.1.3");
    expect(updates.offered("0.1.3")).toBe(true);
    expect(notify).toHaveBeenCalledTimes(1);
    denied.mockRestore();
  });

  it("hears Later at once with a new snapshot", async () => {
    const { shell } = fakeShell();
    const { updates, seen } = machine(shell);
    await updates.check();
    const before = updates.current;
    updates.postpone("0.1.3");
    expect(seen.at(-1)).not.toBe(before);
    expect(updates.offered("0.1.3")).toBe(false);
  });

  it("without a kept handle, says to check again", async () => {
    const { shell } = fakeShell();
    const { updates } = machine(shell);
    await updates.check();
    (updates as unknown as { handle: null }).handle = null;
    await updates.install();
    expect(updates.current).toEqual({ stage: "error", says: "check again: the update is no longer in hand" });
  });

  it("translates a refused signature", async () => {
    const { shell } = fakeShell({ check: vi.fn(async () => Promise.reject("signature check failed: the package was signed with another key")) });
    const { updates } = machine(shell);
    await updates.check();
    expect(updates.current).toEqual({ stage: "error", says: "The download was not signed by Vostrelane, so it was not installed." });
  });
});

beforeEach(() => localStorage.clear());
