// A server that is not on this computer: its first account proves ownership
// with a setup code, and later accounts prove their email with a code that
// the platform "mails" into its outbox folder.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { PASSWORD, useStage } from "./harness";

const outbox = mkdtempSync(join(tmpdir(), "vostrelane-outbox-"));
const stage = useStage({
  VOSTRELANE_AUTH_LOCAL_SETUP: "0",
  VOSTRELANE_AUTH_SIGNUP: "1",
  VOSTRELANE_AUTH_VERIFY_EMAIL: "1",
  VOSTRELANE_AUTH_PASSKEYS: "0",
  VOSTRELANE_MAIL_OUTBOX: outbox,
});
afterAll(() => rmSync(outbox, { recursive: true, force: true }));

function mailedCode(): string {
  const [message] = readdirSync(outbox).filter((name) => name.endsWith(".eml"));
  const code = /\b(\d{6})\b/.exec(readFileSync(join(outbox, message), "utf8"))?.[1];
  if (!code) throw new Error("no code in the mail");
  return code;
}

describe("a remote server", () => {
  it("sets up its first account with the setup code", async () => {
    const { page } = stage.browser;
    await page.goto(stage.platform.url + "/#/security"); // the frame shows the account there
    await page.getByRole("heading", { name: "Create your account" }).waitFor();
    expect(await page.getByText("Nobody has set up this server yet: the first account is its administrator.").isVisible()).toBe(true);
    await page.getByLabel("Your name").fill("Thandi Mokoena");
    await page.getByLabel("Email").fill("thandi@isp.example");
    await page.getByLabel("Password").fill(PASSWORD);
    const code = page.getByLabel("Setup code");
    await code.fill("wron-gcod-e234");
    expect(await code.inputValue()).toBe("WRON-GCOD-E234");
    await page.getByRole("button", { name: "Create account" }).click();
    await page.getByRole("alert").filter({ hasText: "That setup code is not right." }).waitFor();
    await code.fill(stage.platform.cli(["setup-code"]));
    await page.getByRole("button", { name: "Create account" }).click();
    await page.getByText("Signed in as Thandi Mokoena (").waitFor();
    await page.getByRole("button", { name: "Sign out" }).first().click();
  });

  it("creates a further account after its email is proved", async () => {
    const { page } = stage.browser;
    await page.getByRole("tab", { name: "Create account" }).click();
    await page.getByRole("heading", { name: "Create your account" }).waitFor();
    expect(await page.getByText(/^Your own workspace: connect the tools you already use/).isVisible()).toBe(true);
    expect(await page.getByLabel("Setup code").count()).toBe(0);
    await page.getByLabel("Your name").fill("Lwazi Ndlovu");
    await page.getByLabel("Email").fill("lwazi@isp.example");
    await page.getByLabel("Password").fill(PASSWORD);
    await page.getByRole("button", { name: "Send me a code" }).click();
    await page.getByText("Sent to lwazi@isp.example. It works for 10 minutes.").waitFor();
    await page.getByLabel("The six digits we sent you").fill(mailedCode());
    await page.getByRole("button", { name: "Confirm and create account" }).click();
    await page.getByText("Signed in as Lwazi Ndlovu (").waitFor();
    expect(await page.evaluate(() => localStorage.getItem("vostrelane.organisation"))).toBe("Lwazi Ndlovu's workspace");
  });
});
