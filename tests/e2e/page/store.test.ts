// The Store in Chromium against a real platform: Discover, a request asked and
// approved, the storage size keeping only digits, and Installed showing Connections.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { expectAccessible, PASSWORD, useStage, OWNER, setUpOwner } from "./harness";

let token = "";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  token = await setUpOwner(platform);
});

async function open(fragment: string): Promise<Page> {
  const { page } = stage.browser;
  await page.goto("about:blank");
  await page.goto(`${stage.platform.url}/${fragment}`);
  const screen = page.getByRole("heading", { name: "Store", level: 1 });
  await screen.or(page.getByLabel("Email")).first().waitFor();
  if (await page.getByLabel("Email").isVisible()) {
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
  }
  await page.getByRole("heading", { name: "Store", level: 1 }).waitFor();
  return page;
}

describe("the store", () => {
  it("lists the chosen items first and finds by name", async () => {
    const page = await open("#/store");
    const rows = page.getByRole("region", { name: "Discover" }).getByRole("row");
    await expect.poll(() => rows.count()).toBeGreaterThan(15);
    expect(await rows.nth(1).textContent()).toContain("MikroTik routers");
    expect(await rows.nth(3).textContent()).toContain("A tool with its own MCP server");
    await expectAccessible(page);
    await page.getByLabel("Find any app, tool or model").fill("xero");
    await expect.poll(() => rows.count()).toBe(2);
    expect(await rows.nth(1).textContent()).toContain("Not allowed here");
  });

  it("finds out how to connect something new", async () => {
    const page = await open("#/store");
    await page.getByRole("button", { name: "Connect something new" }).click();
    await page.getByLabel("What do you want to connect?").fill("Snipe-IT");
    await page.getByLabel("What should it give you?").fill("the assets and who holds them");
    await page.getByRole("button", { name: "Find out how" }).click();
    await page.getByText("Check: how it signs in, which request lists what you want").waitFor();
    await expectAccessible(page);
  });

  it("approves a request asked for an item", async () => {
    const asked = await stage.platform.api("/store/requests", { token, body: { what: "QPDF", item: "container:qpdf", why: "join the supplier PDFs" } });
    expect(asked.status).toBe(200);
    const page = await open("#/store/requests");
    const decide = page.getByRole("group", { name: "Decide QPDF" });
    await decide.getByRole("button", { name: "Approve" }).click();
    const row = page.getByRole("listitem").filter({ hasText: "join the supplier PDFs" });
    await expect.poll(() => row.textContent()).toContain("approved by Thandi Mokoena");
    await expectAccessible(page);
  });

  it("sets the storage from digits only and lists the change", async () => {
    const page = await open("#/store/storage");
    const size = page.getByLabel("Size (MB)");
    await size.fill("");
    await size.pressSequentially("12a00 MB");
    expect(await size.inputValue()).toBe("1200");
    await page.getByLabel("Why").fill("a year of logs from 40 routers");
    await page.getByRole("button", { name: "Set it" }).click();
    const changes = page.getByRole("list", { name: "Changes" });
    await expect.poll(() => changes.getByRole("listitem").first().textContent()).toBe("10 GB → 1.2 GB Thandi Mokoena: a year of logs from 40 routers");
    await expectAccessible(page);
  });

  it("shows Connections under Installed", async () => {
    const page = await open("#/store/installed");
    await page.getByRole("tab", { name: /^Connected/ }).waitFor();
    await page.getByRole("row").filter({ hasText: "Service desk" }).waitFor();
    expect(await page.getByRole("heading", { name: "Connections", level: 1 }).count()).toBe(0);
  });
});
