// The Getting ready card on Home in Chromium: the practice change runs once per press, is undone
// as planned and read back. Fails on a policy violation, a page error or an accessibility fault.
import { describe, expect, it } from "vitest";
import { OWNER, expectAccessible, setUpOwner, useStage } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/home");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: /Getting ready/ }).waitFor();
});

describe("getting ready", () => {
  it("runs the practice from Home, undone as planned", async () => {
    const { page } = stage.browser;
    let practices = 0;
    page.on("request", (r) => {
      if (r.method() === "POST" && new URL(r.url()).pathname === "/api/readiness/practice") practices += 1;
    });
    await page.getByText(/Vostrelane on this computer|This server/).waitFor();
    await expectAccessible(page);
    const run = page.getByRole("button", { name: "Run the practice change" });
    await run.dblclick();
    await page.getByText("The practice change was undone, as planned").waitFor();
    expect(practices).toBe(1);
    await page.getByText("Read back: the practice target holds exactly what it held before.").waitFor();
    await page.getByText(/each call recorded before it was sent \(2 steps\)/).waitFor();
    await expect.poll(() => run.count()).toBe(0); // the step is done now
    await expectAccessible(page);
  });
});
