// The security space in Chromium against a real platform: the simple mode's tabs and columns,
// the containment hours sent, no containment box for an address that waits, "Fix this" and
// the settings saved with trimmed ranges.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { expectAccessible, OWNER, setUpOwner, useStage } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  await setUpOwner(platform);
});

async function open(fragment: string, experience: "simple" | "engineer" = "engineer"): Promise<Page> {
  const { page } = stage.browser;
  await page.goto("about:blank");
  await page.goto(`${stage.platform.url}/#/home`);
  await page.evaluate((mode) => localStorage.setItem("vostrelane.experience", mode), experience);
  await page.goto(`${stage.platform.url}/${fragment}`);
  const space = page.getByRole("navigation", { name: "Security sections" });
  await space.or(page.getByLabel("Email")).first().waitFor();
  if (await page.getByLabel("Email").isVisible()) {
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
  }
  await space.waitFor();
  return page;
}

async function findingDrawer(page: Page, title: string) {
  await page.getByRole("table", { name: "Findings" }).getByRole("row").filter({ hasText: title }).click();
  const drawer = page.getByRole("dialog", { name: title });
  await drawer.waitFor();
  return drawer;
}

describe("the security space", () => {
  it("hides Settings and the engineer's columns in the simple mode", async () => {
    const page = await open("#/space/security/cases", "simple");
    const tabs = page.getByRole("navigation", { name: "Security sections" });
    await tabs.getByRole("link", { name: /Being dealt with/ }).waitFor();
    expect(await tabs.getByRole("link", { name: "Settings" }).count()).toBe(0);
    const table = page.getByRole("table", { name: "Cases" });
    await table.getByRole("row").nth(1).waitFor();
    const heads = await table.getByRole("columnheader").allTextContents();
    expect(heads.join("|")).not.toMatch(/From|Reported by/);
    await page.getByRole("heading", { name: "1 containment waiting for a person" }).waitFor();
    await expectAccessible(page);
  });

  it("sends the rules' hours for a word and at most 24 hours", async () => {
    const page = await open("#/space/security/findings");
    for (const [title, typed, hours] of [["Port scan from a hosting range", "abc", 24], ["Outdated TLS on the billing portal", "100", 24]] as const) {
      const drawer = await findingDrawer(page, title);
      await drawer.getByLabel("For (hours)").fill(typed);
      const sent = page.waitForRequest((r) => r.url().includes("/contain"));
      const opened = page.waitForURL(/#\/change\/chg-/);
      await drawer.getByRole("button", { name: "Plan the block" }).click();
      expect((await sent).postDataJSON()).toEqual({ hours });
      await opened;
      await page.goBack();
      await page.getByRole("table", { name: "Findings" }).waitFor();
    }
  });

  it("offers no containment box for an address that already waits", async () => {
    const page = await open("#/space/security/findings");
    const drawer = await findingDrawer(page, "Workstation beaconing to a known command server");
    await drawer.getByText("Its status there").waitFor();
    expect(await drawer.getByLabel("For (hours)").count()).toBe(0);
    await expectAccessible(page);
  });

  it("fixes a router's weak spot with the fix its check names", async () => {
    const page = await open("#/space/security/posture");
    const midrand = page.getByRole("region", { name: /midrand-edge/ });
    const sent = page.waitForRequest((r) => r.url().endsWith("/api/inlay/requests"));
    const opened = page.waitForURL(/#\/change\/chg-/);
    await midrand.getByRole("button", { name: /^Fix this/ }).click();
    expect((await sent).postDataJSON()).toEqual({
      by: OWNER.person, said: "Fix: api is enabled: MikroTik advises disabling it unless it is used",
      operation: "service_disable", device: "device:midrand-edge", item: "*2",
    });
    await opened;
    await page.getByText("Turn off api on midrand-edge").first().waitFor();
  });

  it("saves the settings with the ranges trimmed", async () => {
    const page = await open("#/space/security/settings");
    const form = page.getByRole("form", { name: "Where containment is applied" });
    await form.getByLabel("Edge router").locator("option", { hasText: "· draft only" }).first().waitFor({ state: "attached" });
    await form.getByLabel("Your own address ranges").fill(" 196.21.40.0/24 , , 41.76.108.0/24 ");
    await expectAccessible(page);
    const sent = page.waitForRequest((r) => r.url().endsWith("/api/security/settings"));
    await form.getByRole("button", { name: "Save" }).click();
    expect((await sent).postDataJSON()).toEqual({ edge: "isando-core-1", propose_blocks: true, own_networks: ["196.21.40.0/24", "41.76.108.0/24"] });
    await form.getByText("Saved.").waitFor();
  });
});
