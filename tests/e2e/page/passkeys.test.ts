// Passkeys in a browser, with Chromium's virtual authenticator standing in
// for the device's fingerprint, face or PIN.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { openBrowser, startPlatform, type Browser, type Platform } from "./harness";

let platform: Platform;
let browser: Browser;

beforeAll(async () => {
  platform = await startPlatform();
  browser = await openBrowser();
  const cdp = await browser.context.newCDPSession(browser.page);
  await cdp.send("WebAuthn.enable");
  await cdp.send("WebAuthn.addVirtualAuthenticator", {
    options: {
      protocol: "ctap2",
      transport: "internal",
      hasResidentKey: true,
      hasUserVerification: true,
      isUserVerified: true,
      automaticPresenceSimulation: true,
    },
  });
});
afterAll(async () => {
  await browser?.close();
  await platform?.stop();
});
afterEach(() => {
  expect(browser.problems).toEqual([]);
});

describe("passkeys", () => {
  it("creates the first account with a passkey, then signs in with it", async () => {
    const { page } = browser;
    await page.goto(platform.url + "/#/security"); // the frame shows the account there
    await page.getByRole("heading", { name: "Welcome to Vostrelane" }).waitFor();
    expect(await page.getByLabel("Password").count()).toBe(0);
    await page.getByText("Where you are reached. It is not a secret and never your password.").waitFor();
    await page.getByLabel("Your name").fill("Naledi Khumalo");
    await page.getByLabel("Email").fill("naledi@isp.example");
    await page.getByRole("button", { name: "Create with a passkey" }).click();
    await page.getByRole("heading", { name: "Naledi Khumalo" }).waitFor();

    await page.getByRole("button", { name: "Sign out" }).click();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    expect(await page.getByText("Sign in with your passkey: this device’s fingerprint, face or PIN.").isVisible()).toBe(true);
    expect(await page.getByLabel("Email").count()).toBe(0);
    await page.getByRole("button", { name: "Sign in with a passkey" }).click();
    await page.getByRole("heading", { name: "Naledi Khumalo" }).waitFor();
  });
});
