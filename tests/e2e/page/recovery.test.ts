// Recovering a workspace of one's own by email, up to the wait before it can be
// finished; the codes arrive in the platform's outbox folder.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { PASSWORD, expectAccessible, setUpOwner, useStage } from "./harness";

const outbox = mkdtempSync(join(tmpdir(), "vostrelane-outbox-"));
const stage = useStage(
  { VOSTRELANE_AUTH_SIGNUP: "1", VOSTRELANE_AUTH_PASSKEYS: "0", VOSTRELANE_MAIL_OUTBOX: outbox },
  async ({ platform }) => {
    await setUpOwner(platform);
    const made = await platform.api("/auth/sign-up", { body: { email: "lwazi@isp.example", person: "Lwazi Ndlovu", password: PASSWORD } });
    expect(made.status).toBe(201);
  },
);
afterAll(() => rmSync(outbox, { recursive: true, force: true }));

function newestMail(): string {
  const names = readdirSync(outbox).filter((name) => name.endsWith(".eml")).sort();
  return readFileSync(join(outbox, names[names.length - 1]), "utf8").replace(/=\r?\n/g, "");
}

describe("recovery by email", () => {
  it("sends a code and reaches the waiting step", async () => {
    const { page } = stage.browser;
    await page.goto(stage.platform.url);
    await page.getByRole("button", { name: "Lost your way in?" }).click();
    await page.getByRole("heading", { name: "Lost your way in?" }).waitFor();
    const send = page.getByRole("button", { name: "Send me a code" });
    await page.getByLabel("Your email address").fill("lwazi@isp");
    expect(await send.isDisabled()).toBe(true);
    await page.getByLabel("Your email address").fill("lwazi@isp.example");
    await expectAccessible(page);
    await send.click();
    await page.getByText("If this address has a workspace of its own, a code is on its way. It works for 10 minutes.").waitFor();
    await expect.poll(() => readdirSync(outbox).length).toBeGreaterThan(0);
    const code = /The code is (\d{6})/.exec(newestMail())?.[1] ?? "";
    await page.getByLabel("The six digits").fill(code);
    await page.getByRole("button", { name: "Continue" }).click();
    await page.getByText(/^Recovery has started\. For your safety it can be finished from \d{1,2} \w{3}/).waitFor();
    await page.getByText("We mailed you a cancel code. If this was not you, use it. Until then nothing about your account changes.").waitFor();
    await expectAccessible(page);
    // Nothing changed meanwhile: the password still opens the account.
    const signedIn = await stage.platform.api("/auth/sign-in", { body: { username: "lwazi@isp.example", password: PASSWORD } });
    expect(signedIn.status).toBe(200);
  });
});
