// The update bar in Chromium with a stand-in shell bridge (as the console
// answers) and Playwright's clock: the first check after 15 s, "Later" across
// a reload and its end after 24 hours or with a newer version, the progress of
// "Update" and the calls it makes in order, a refused signature, and the
// Settings block with release notes as plain text.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { expectAccessible, PASSWORD, useStage } from "./harness";

const stage = useStage();
const HOUR = 3_600_000;

interface Scenario {
  version: string;
  checkFails?: string;
}

// The stand-in bridge: the scenario lives in localStorage so that it survives reloads.
async function fakeBridge(page: Page, address: string): Promise<void> {
  await page.addInitScript((platform: string) => {
    const listeners = new Map<string, Set<(payload: unknown) => void>>();
    const calls: string[] = [];
    (window as unknown as { __calls: string[] }).__calls = calls;
    const scenario = () => JSON.parse(localStorage.getItem("test.scenario") ?? '{"version":"0.1.3"}');
    const emit = (payload: unknown) => listeners.get("update.download")?.forEach((callback) => callback(payload));
    const later = (ms: number) => new Promise((done) => setTimeout(done, ms));
    window.__VOSTRELANE_IPC__ = {
      listen(name: string, callback: (payload: unknown) => void) {
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name)!.add(callback);
        return () => listeners.get(name)?.delete(callback);
      },
      async invoke(command: string, args?: object) {
        calls.push(command);
        const { version, checkFails } = scenario();
        switch (command) {
          case "local_start":
            return platform;
          case "app.version":
            return "0.1.2";
          case "notification.permission":
            return true;
          case "notification.show":
            return null;
          case "update.check":
            if (checkFails) throw checkFails;
            return { id: `id-${version}`, version, currentVersion: "0.1.2", body: "Better.\n<img src=x>", date: null };
          case "update.download":
            if ((args as { id?: string })?.id !== `id-${version}`) throw "unknown id";
            emit({ event: "Started", data: { contentLength: 1_536_000 } });
            emit({ event: "Progress", data: { chunkLength: 400 } });
            await later(1000);
            emit({ event: "Progress", data: { chunkLength: 1_535_600 } });
            emit({ event: "Finished" });
            await later(1000);
            return null;
          case "local_stop":
            throw "the local platform is still running";
          case "update.install":
            return null;
          case "process.restart":
            return new Promise(() => {});
          default:
            throw `unknown command ${command}`;
        }
      },
    } as typeof window.__VOSTRELANE_IPC__;
  }, address);
}

const bar = (page: Page) => page.getByRole("region", { name: "Update" });

async function setScenario(page: Page, scenario: Scenario): Promise<void> {
  await page.evaluate((text) => localStorage.setItem("test.scenario", text), JSON.stringify(scenario));
}

describe("the update bar", () => {
  it("offers a version 15 s after the start, and keeps it away for 24 hours after Later", async () => {
    const { page } = stage.browser;
    await fakeBridge(page, stage.platform.url);
    await page.clock.install({ time: new Date("2026-12-01T08:00:00Z") });
    await page.goto(stage.platform.url);
    await page.getByRole("heading", { name: "Welcome to Vostrelane" }).waitFor();
    await page.clock.runFor(14_000);
    expect(await bar(page).count()).toBe(0);
    await page.clock.runFor(1_000);
    await bar(page).waitFor();
    expect(await bar(page).textContent()).toBe("Vostrelane 0.1.3 is ready. Your work and data are kept.LaterUpdate");
    await expectAccessible(page);

    await bar(page).getByRole("button", { name: "Later" }).click();
    await bar(page).waitFor({ state: "detached" });
    await page.reload();
    await page.clock.runFor(15_000);
    await page.getByRole("heading", { name: "Welcome to Vostrelane" }).waitFor();
    expect(await page.evaluate(() => (window as unknown as { __calls: string[] }).__calls.includes("update.check"))).toBe(true);
    expect(await bar(page).count()).toBe(0);

    // The six-hourly checks bring it back once 24 hours have passed.
    await page.clock.runFor(24 * HOUR);
    await bar(page).waitFor();

    // A newer version than the one put off comes at once.
    await bar(page).getByRole("button", { name: "Later" }).click();
    await setScenario(page, { version: "0.1.4" });
    await page.clock.runFor(6 * HOUR);
    await bar(page).getByText("0.1.4").waitFor();
  });

  it("shows the download's progress, then stops the platform, installs and restarts", async () => {
    const { page } = stage.browser;
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.clock.runFor(15_000);
    await bar(page).getByRole("button", { name: "Update" }).click();
    const status = page.getByRole("status").filter({ hasText: /^Downloading|^Installing/ });
    await status.filter({ hasText: "Downloading 1 kB of 1.5 MB…" }).waitFor();
    await page.clock.runFor(1_000);
    await status.filter({ hasText: "Downloading 1.5 MB of 1.5 MB…" }).waitFor();
    await page.clock.runFor(1_000);
    await status.filter({ hasText: "Installing; Vostrelane will open again by itself…" }).waitFor();
    const calls = await page.evaluate(() => (window as unknown as { __calls: string[] }).__calls);
    const order = calls.filter((c) => ["update.download", "local_stop", "update.install", "process.restart"].includes(c));
    expect(order).toEqual(["update.download", "local_stop", "update.install", "process.restart"]);
  });

  it("shows no bar for a refused signature", async () => {
    const { page } = stage.browser;
    await page.evaluate(() => localStorage.clear());
    await setScenario(page, { version: "0.1.3", checkFails: "signature check failed: the package was signed with another key" });
    await page.reload();
    await page.getByRole("heading", { name: "Welcome to Vostrelane" }).waitFor();
    await page.clock.runFor(15_000);
    await page.waitForFunction(() => (window as unknown as { __calls: string[] }).__calls.includes("update.check"));
    expect(await bar(page).count()).toBe(0);
  });

  it("shows the refusal and then the release notes as plain text in Settings", async () => {
    const { page } = stage.browser;
    stage.platform.cli(["add-account", "ana@isp.example", "Ana Silva", "--workspace", "Vostrelane"], `${PASSWORD}\n`);
    await page.reload();
    await page.clock.runFor(15_000);
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    if (await page.getByRole("button", { name: "Sign in with a password instead" }).isVisible()) {
      await page.getByRole("button", { name: "Sign in with a password instead" }).click();
    }
    await page.getByLabel("Email").fill("ana@isp.example");
    await page.getByLabel("Password").fill(PASSWORD);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.evaluate(() => (window.location.hash = "#/settings"));
    const block = page.getByRole("region", { name: "Updates" });
    await block.getByText("Installed apps find newer versions by themselves; nothing is installed until you say.").waitFor();
    await block.getByText("The download was not signed by Vostrelane, so it was not installed.").waitFor();

    await setScenario(page, { version: "0.1.3" });
    await block.getByRole("button", { name: "Check for updates" }).click();
    await block.getByText("Version 0.1.3 is ready (you have 0.1.2).").waitFor();
    expect(await block.locator(".update-notes").textContent()).toBe("Better.\n<img src=x>");
    expect(await block.locator("img").count()).toBe(0);
    expect(await block.getByRole("button", { name: "Update now" }).isEnabled()).toBe(true);
    await expectAccessible(page);
  });
});
