// The cloud space in Chromium against a real platform: simple wording without the Accounts
// tab, putting a drifted setup back and setting up a new one (each opening its change),
// and an account's credentials cleared when its cloud changes.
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
  const space = page.getByRole("navigation", { name: "Cloud sections" });
  await space.or(page.getByLabel("Email")).first().waitFor();
  if (await page.getByLabel("Email").isVisible()) {
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
  }
  await space.waitFor();
  return page;
}

const changeOpened = (page: Page) => page.waitForURL(/#\/change\/chg-/);

describe("the cloud space", () => {
  it("speaks plainly in the simple mode and offers no Accounts tab", async () => {
    const page = await open("#/space/cloud", "simple");
    const tabs = page.getByRole("navigation", { name: "Cloud sections" });
    await tabs.getByRole("link", { name: /What we run for you/ }).waitFor();
    expect(await tabs.getByRole("link", { name: /Accounts/ }).count()).toBe(0);
    await page.getByRole("heading", { name: "1 setup changed outside the platform" }).waitFor();
    const types = page.getByRole("region", { name: "What is in your cloud" });
    await types.getByText("Instance", { exact: true }).waitFor();
    expect(await page.getByText("How a cloud change is made").count()).toBe(0);
    await expectAccessible(page);
  });

  it("plans putting a drifted setup back and opens its change", async () => {
    const page = await open("#/space/cloud/setups/shop-backup");
    const drawer = page.getByRole("dialog", { name: "shop-backup" });
    await drawer.getByText("Someone changed this in the cloud’s own console").waitFor();
    await expectAccessible(page);
    const sent = page.waitForRequest((r) => r.url().endsWith("/api/cloud/requests"));
    const opened = changeOpened(page);
    await drawer.getByRole("button", { name: "Plan putting it back" }).click();
    expect((await sent).postDataJSON()).toEqual({
      said: "Put shop-backup back as the platform made it (undo the change made by hand)",
      workspace: "shop-backup", template: "aws-backup-store", account: "shop-aws", undo_drift: true,
      form: { region: "af-south-1", keep_days: 90, versioning: "true", prefix: "routers/" },
    });
    await opened;
    await page.getByText("Put shop-backup back as the platform made it").first().waitFor();
  });

  it("sets up something new and opens its change", async () => {
    const page = await open("#/space/cloud/new");
    await page.getByRole("link", { name: /A private network/ }).click();
    const form = page.getByRole("form", { name: "A private network" });
    await form.getByLabel("A name for this setup").fill("Office-Net2");
    expect(await form.getByLabel("A name for this setup").inputValue()).toBe("office-net2");
    const send = form.getByRole("button", { name: "See the plan" });
    expect(await send.isDisabled()).toBe(true); // the address range is still empty
    await form.getByLabel("Address range").fill("10.70.0.0/16");
    await form.getByLabel(/Zones to spread over/).fill("2");
    await expectAccessible(page);
    const sent = page.waitForRequest((r) => r.url().endsWith("/api/cloud/requests"));
    const opened = changeOpened(page);
    await send.click();
    expect((await sent).postDataJSON()).toEqual({
      said: "A private network: office-net2", workspace: "office-net2", template: "aws-private-network", account: "shop-aws",
      form: { region: "af-south-1", cidr: "10.70.0.0/16", zones: 2 },
    });
    await opened;
    await page.getByText("Set up A private network as office-net2").first().waitFor();
  });

  it("keeps an account and clears its credentials when the cloud changes", async () => {
    const page = await open("#/space/cloud/accounts");
    const form = page.getByRole("form", { name: "Connect a cloud account" });
    const secret = form.getByLabel("Secret access key");
    expect(await secret.getAttribute("type")).toBe("password");
    expect(await secret.getAttribute("autocomplete")).toBe("off");
    await form.getByLabel("Access key id").fill("AKIAEXAMPLE");
    await secret.fill("not-a-real-secret");
    await form.getByLabel("Azure").check();
    await form.getByLabel("AWS").check();
    expect(await form.getByLabel("Access key id").inputValue()).toBe("");
    expect(await form.getByLabel("Secret access key").inputValue()).toBe("");
    await form.getByLabel("A name for it here").fill("Branch-AWS");
    await form.getByLabel("Access key id").fill("AKIAEXAMPLE");
    await form.getByLabel("Secret access key").fill("not-a-real-secret");
    await form.getByLabel("Why (recorded with your name)").fill("The branch's account");
    await expectAccessible(page);
    await form.getByRole("button", { name: "Keep this account" }).click();
    await form.getByText("branch-aws is kept; what is already in it will be listed on the next sync.").waitFor();
    expect(await form.getByLabel("Secret access key").inputValue()).toBe("");
    await page.getByRole("region", { name: "Accounts kept here" }).getByText("branch-aws").waitFor();
  });
});
