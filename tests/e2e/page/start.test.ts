// First start in Chromium against a real platform: a draft from the placeholder's words, only the
// ticked boxes applied, then the tools queued one at a time.
import { describe, expect, it } from "vitest";
import { expectAccessible, useStage, OWNER, setUpOwner } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  await setUpOwner(platform);
});

describe("first start", () => {
  it("drafts a workstation, applies what is ticked and queues its tools", async () => {
    const { page } = stage.browser;
    await page.goto(`${stage.platform.url}/#/start`);
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.getByRole("heading", { level: 1, name: "What do you do, and what do you use?" }).waitFor();
    const box = page.getByRole("textbox", { name: /In your own words/ });
    expect(await page.getByRole("button", { name: "Draft my workstation" }).isDisabled()).toBe(true);
    await box.fill(await box.getAttribute("placeholder") ?? "");
    await page.getByRole("button", { name: "Draft my workstation" }).click();
    await page.getByRole("checkbox", { name: "Stripe" }).waitFor();
    await page.getByRole("button", { name: "Draft it again" }).waitFor();
    await page.getByText("Left out (1)").waitFor();
    await expectAccessible(page);

    await page.getByRole("checkbox", { name: "A file exported from a tool" }).uncheck();
    const sent = page.waitForRequest((r) => r.url().endsWith("/api/start/apply"));
    await page.getByRole("button", { name: "Set up my workstation" }).click();
    const body = (await sent).postDataJSON() as { tools: { name: string }[] };
    expect(body.tools.map((t) => t.name)).toEqual(["Google Calendar", "Stripe"]);

    await page.getByRole("heading", { level: 1, name: "Next to connect" }).waitFor();
    const queue = page.getByRole("region", { name: "Next to connect" });
    await queue.getByText("Stripe · not listed yet: the Store finds out how").waitFor();
    expect(await queue.getByRole("button", { name: "Find out how" }).count()).toBe(2);
    await expectAccessible(page);
  });
});
