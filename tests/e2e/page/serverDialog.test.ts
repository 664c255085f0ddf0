// The server dialog from the error screen, a server that takes connections
// and never answers, and the desktop's start through the shell's bridge (a
// stand-in bridge answers as the console would).
import { createServer, type Socket } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { expectAccessible, useStage } from "./harness";

const stage = useStage();

// Accepts every connection and never writes a byte.
const held: Socket[] = [];
const silent = createServer((socket) => void held.push(socket));
let silentAddress = "";
beforeAll(async () => {
  await new Promise<void>((done) => silent.listen(0, "127.0.0.1", done));
  silentAddress = `http://127.0.0.1:${(silent.address() as { port: number }).port}`;
});
afterAll(async () => {
  held.forEach((socket) => socket.destroy());
  await new Promise((done) => silent.close(done));
});

describe("choosing a server", () => {
  it("repairs, tests and uses an address typed in the dialog", async () => {
    const { page } = stage.browser;
    await page.goto(stage.platform.url);
    await page.evaluate(() => localStorage.setItem("vostrelane.server", "http://127.0.0.1:9/"));
    await page.reload();
    await page.getByRole("heading", { name: "Cannot reach the server" }).waitFor();
    expect(await page.getByText(/^No Vostrelane answers at/).textContent()).toBe(
      "No Vostrelane answers at http://127.0.0.1:9. Check the address (its administrator has it) and your connection.",
    );
    await page.getByRole("button", { name: "Change the server" }).click();
    const dialog = page.getByRole("dialog", { name: "Connect to an organisation or remote server" });
    const field = dialog.getByLabel("Server address");
    expect(await field.inputValue()).toBe("http://127.0.0.1:9");

    await field.fill("vostrelane");
    await dialog.getByText("That address has no domain. It looks like https://vostrelane.example.com").waitFor();
    expect(await dialog.getByRole("button", { name: "Test" }).isDisabled()).toBe(true);

    await field.fill(`LOCALHOST:${stage.platform.port}/some/path?x=1`);
    await dialog.getByText(`Will use http://localhost:${stage.platform.port}`).waitFor();
    await dialog.getByRole("button", { name: "Test" }).click();
    await dialog.getByRole("status").filter({ hasText: "Vostrelane answered. You can sign in." }).waitFor();
    await expectAccessible(page);
    await dialog.getByRole("button", { name: "Use this server" }).click();
    await page.getByRole("heading", { name: "Welcome to Vostrelane" }).waitFor();
    expect(await page.evaluate(() => localStorage.getItem("vostrelane.server"))).toBe(`http://localhost:${stage.platform.port}`);
    expect(await page.locator(".gate-footer").textContent()).toBe(`localhost:${stage.platform.port}`);
  });
});

describe("a server that never answers", () => {
  it("keeps Test usable: cancelling, reopening or another address ends the hanging probe", async () => {
    const { page } = stage.browser;
    await page.evaluate(() => localStorage.setItem("vostrelane.server", "http://127.0.0.1:9"));
    await page.reload();
    await page.getByRole("button", { name: "Change the server" }).click();
    const dialog = page.getByRole("dialog", { name: "Connect to an organisation or remote server" });
    const field = dialog.getByLabel("Server address");
    const test = dialog.getByRole("button", { name: "Test" });

    await field.fill(silentAddress);
    await test.click();
    await expect.poll(() => held.length).toBe(1);
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("button", { name: "Change the server" }).click();
    expect(await field.inputValue()).toBe("http://127.0.0.1:9");
    expect(await test.isEnabled()).toBe(true);

    await field.fill(silentAddress);
    await test.click();
    await expect.poll(() => held.length).toBe(2);
    await field.fill(stage.platform.url); // a new address while the old probe still hangs
    await test.click();
    await dialog.getByRole("status").filter({ hasText: "Vostrelane answered. You can sign in." }).waitFor();
    await dialog.getByRole("button", { name: "Use this server" }).waitFor();
    await expectAccessible(page);
    await dialog.getByRole("button", { name: "Cancel" }).click();
  });
});

describe("on the desktop", () => {
  it("starts the local platform through the bridge, and tries again after a failure", async () => {
    const page = await stage.browser.context.newPage();
    await page.addInitScript((address: string) => {
      let calls = 0;
      window.__VOSTRELANE_IPC__ = {
        invoke(command: string) {
          if (command !== "local_start") return Promise.reject(`unknown command ${command}`);
          calls += 1;
          if (calls === 1) return Promise.reject("The local platform did not answer within 60 seconds.");
          return new Promise((resolve) => setTimeout(() => resolve(`${address}/`), 300));
        },
      };
    }, stage.platform.url);
    await page.goto(stage.platform.url);
    await page.evaluate(() => localStorage.clear()); // the server chosen above
    await page.reload();
    await page.getByRole("heading", { name: "Vostrelane did not start" }).waitFor();
    await page.getByText("The local platform did not answer within 60 seconds.").waitFor();
    expect(await page.getByRole("button", { name: "Connect to an organisation or remote server instead" }).isVisible()).toBe(true);
    await page.getByRole("button", { name: "Try again" }).click();
    await page.getByRole("heading", { name: "Starting Vostrelane" }).waitFor();
    await page.getByText("On this computer, yours alone. The very first start prepares its database: about a minute.").waitFor();
    await page.getByRole("heading", { name: "Welcome to Vostrelane" }).waitFor();
    // Passkeys are never offered on the desktop.
    expect(await page.getByRole("button", { name: "Use a password instead" }).count()).toBe(0);
    expect(await page.getByLabel("Password", { exact: true }).count()).toBe(1);
    expect(await page.locator(".gate-footer").textContent()).toBe("On this computerConnect to an organisation or remote server");
    await page.close();
  });
});
