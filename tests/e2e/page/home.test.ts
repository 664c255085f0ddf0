// Home in Chromium against a real platform: the greeting and the estate's pulse, the workspace's
// sections, and a person's own arrangement saved, kept across a reload and given back.
import { describe, expect, it } from "vitest";
import { expectAccessible, useStage, OWNER, setUpOwner } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  await setUpOwner(platform);
});

const sectionTitles = () =>
  stage.browser.page.locator(".home-section h2").evaluateAll((hs) => hs.map((h) => (h.textContent ?? "").replace(/ \(\d+\)$/, "")));

describe("Home", () => {
  it("greets, says the pulse, and keeps a person's own arrangement until they go back", async () => {
    const { page } = stage.browser;
    await page.goto(`${stage.platform.url}/#/home`);
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.getByRole("heading", { level: 1, name: /^Good (morning|afternoon|evening), Thandi Mokoena$/ }).waitFor();
    await page.getByRole("region", { name: "Waiting for you" }).waitFor();
    await page.getByRole("region", { name: "Customers with a service level" }).getByRole("table").waitFor();
    await page.getByRole("region", { name: "What your tools know together" }).getByText("Known to two or more tools").waitFor();
    expect(await page.locator(".home-pulse a").count()).toBeGreaterThan(0);
    await expectAccessible(page);
    const shared = await sectionTitles();
    expect(shared).toEqual(["Waiting for you", "What your tools know together", "Customers with a service level", "Open cases",
      "What has been happening", "Your tools"]);

    await page.getByRole("button", { name: "Customise Home" }).click();
    const editor = page.getByRole("region", { name: "Customise Home" });
    expect(await editor.getByRole("button", { name: "Back to the workspace's arrangement" }).count()).toBe(0);
    await editor.getByRole("button", { name: "Remove Open cases" }).click();
    await editor.getByRole("button", { name: "Move Your tools up" }).click();
    await editor.getByLabel("Add a section").selectOption("View: Kyalami customers");
    await editor.getByRole("button", { name: "Add", exact: true }).click();
    await expectAccessible(page);
    await editor.getByRole("button", { name: "Save" }).click();
    await expect.poll(sectionTitles).toEqual(["Waiting for you", "What your tools know together", "Customers with a service level",
      "Your tools", "What has been happening", "Kyalami customers"]);

    await page.reload();
    await page.getByRole("region", { name: "Kyalami customers" }).waitFor();
    await page.getByRole("button", { name: "Customise Home" }).click();
    await page.getByRole("button", { name: "Back to the workspace's arrangement" }).click();
    await expect.poll(sectionTitles).toEqual(shared);
  });
});
