// The simulator in Chromium with CONSOLE_SIMULATOR=true: cutting BH-3 raises a case and the
// customers affected, and reset restores them. Fails on a policy violation, a page error or an
// accessibility fault.
import { describe, expect, it } from "vitest";
import { OWNER, expectAccessible, setUpOwner, useStage } from "./harness";

let token = "";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0", CONSOLE_SIMULATOR: "true" }, async ({ platform, browser }) => {
  token = await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/simulator");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: "Simulator" }).waitFor();
});

async function overview(): Promise<{ open: number; customers_affected: number }> {
  return (await (await stage.platform.api("/console/overview", { token })).json()) as { open: number; customers_affected: number };
}

describe("the simulator", () => {
  it("cuts a backhaul, raises a case and the customers affected, and resets", async () => {
    const { page } = stage.browser;
    const before = await overview();
    await page.getByRole("link", { name: "Simulator" }).first().waitFor();
    await page.getByText("No active faults.").waitFor();
    await expectAccessible(page);
    await page.getByRole("button", { name: "Inject: Cut a backhaul" }).click();
    await page.getByText("Cut a backhaul: done").waitFor();
    await page.getByRole("button", { name: /^Clear flt-/ }).waitFor();
    await expect.poll(async () => (await overview()).open).toBe(before.open + 1);
    expect((await overview()).customers_affected).toBe(before.customers_affected + 2);

    await page.goto(stage.platform.url + "/#/space/network");
    const customers = page.getByRole("list", { name: "Figures" }).getByRole("button", { name: /Customers affected/ });
    await expect.poll(async () => await customers.textContent()).toContain(String(before.customers_affected + 2));
    await page.getByText("Link down: Vela VEL-3301 Randburg – Hartbeespoort").waitFor();

    await page.goto(stage.platform.url + "/#/simulator");
    await page.getByRole("button", { name: "Reset the network" }).click();
    await page.getByText("Reset: done").waitFor();
    await page.getByText("No active faults.").waitFor();
    await expect.poll(async () => (await overview()).customers_affected).toBe(before.customers_affected);
    expect((await overview()).open).toBe(before.open);
  });
});
