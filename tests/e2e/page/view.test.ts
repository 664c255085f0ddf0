// Your view and the Dedurar's policy in Chromium against a real platform: the
// view saved and reset, a setting of 900 s shown as 15 minutes and changed to 20.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { OWNER, expectAccessible, setUpOwner, useStage } from "./harness";

let token = "";
const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  token = await setUpOwner(platform);
});

async function open(fragment: string): Promise<Page> {
  const { page } = stage.browser;
  await page.goto("about:blank");
  await page.goto(`${stage.platform.url}/${fragment}`);
  const email = page.getByLabel("Email");
  await email.or(page.locator(".frame-screen-head h1")).first().waitFor();
  if (await email.isVisible()) {
    await email.fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
  }
  return page;
}

describe("your view and the policy", () => {
  it("saves the view and resets it", async () => {
    const page = await open("#/view");
    await page.getByRole("heading", { name: "Your view", level: 1 }).waitFor();
    await page.getByText("Personal", { exact: true }).waitFor(); // the demo keeps a view for the owner
    const up = page.getByRole("button", { name: "Move Incidents up" });
    await up.click(); // the first panel stays first
    expect(await page.locator(".view-order li span").first().textContent()).toBe("Incidents");
    await page.getByRole("button", { name: "Move Incidents down" }).click();
    await page.getByRole("radio", { name: "Compact" }).check();
    await page.getByLabel("A note to yourself").fill("Check the Isando cabinet first");
    await expectAccessible(page);
    await page.getByRole("button", { name: "Save my view" }).click();
    await page.getByText("Saved. The Overview, Incidents and Network now follow it.").waitFor();
    const saved = (await (await stage.platform.api(`/org/lens`, { token })).json()) as { order: string[]; density: string; notes: string };
    expect(saved.order.slice(0, 2)).toEqual(["needs_person", "incidents"]);
    expect([saved.density, saved.notes]).toEqual(["compact", "Check the Isando cabinet first"]);
    await page.getByRole("button", { name: "Back to the standard view" }).click();
    await page.getByText("The standard view", { exact: true }).waitFor();
    expect(await page.getByRole("button", { name: "Back to the standard view" }).count()).toBe(0);
  });

  it("shows 15 for 900 seconds and sends 20", async () => {
    const page = await open("#/settings");
    const row = page.locator("[data-setting=ticket_supplier_after]");
    await row.waitFor();
    expect(await row.getByText("15 minutes").isVisible()).toBe(true);
    await row.getByRole("button", { name: "Change" }).click();
    const field = row.getByLabel("Minutes");
    expect(await field.inputValue()).toBe("15");
    const apply = row.getByRole("button", { name: "Apply" });
    await field.fill("-3");
    expect(await apply.isDisabled()).toBe(true);
    await field.fill("20");
    await row.getByLabel("Why").fill("Kestrel answers slowly at night");
    await expectAccessible(page);
    const sent = page.waitForRequest((r) => r.url().endsWith("/api/console/settings") && r.method() === "POST");
    await apply.click();
    expect(JSON.parse((await sent).postData() ?? "{}")).toMatchObject({ key: "ticket_supplier_after", value: 20 });
    await row.getByText("20 minutes").waitFor();
  });
});
