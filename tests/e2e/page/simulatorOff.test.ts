// The simulator with CONSOLE_SIMULATOR unset: no navigation item, and the panel says it is off.
// Fails on a policy violation, a page error or an accessibility fault.
import { describe, expect, it } from "vitest";
import { OWNER, expectAccessible, setUpOwner, useStage } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0", CONSOLE_SIMULATOR: "" }, async ({ platform, browser }) => {
  await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/simulator");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: "Simulator" }).waitFor();
});

describe("the simulator when off", () => {
  it("says so and is not offered", async () => {
    const { page } = stage.browser;
    await page.getByText("The simulator panel is off").waitFor();
    await page.getByText(/It is enabled only in development \(CONSOLE_SIMULATOR=true on the server\)\. The simulator is off on this server\./).waitFor();
    await page.getByRole("link", { name: "Autonomy" }).first().waitFor();
    expect(await page.getByRole("link", { name: "Simulator" }).count()).toBe(0);
    expect(await page.getByRole("button", { name: "Reset the network" }).count()).toBe(0);
    await expectAccessible(page);
  });
});
