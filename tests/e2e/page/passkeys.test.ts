// Passkeys in a browser, with Chromium's virtual authenticator standing in
// for the device's fingerprint, face or PIN.
import { describe, expect, it } from "vitest";
import { useStage } from "./harness";

const stage = useStage({}, async ({ browser }) => {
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

describe("passkeys", () => {
  it("creates the first account with a passkey, then signs in with it", async () => {
    const { page } = stage.browser;
    await page.goto(stage.platform.url + "/#/security"); // the frame shows the account there
    await page.getByRole("heading", { name: "Welcome to Vostrelane" }).waitFor();
    expect(await page.getByLabel("Password").count()).toBe(0);
    await page.getByText("Where you are reached. It is not a secret and never your password.").waitFor();
    await page.getByLabel("Your name").fill("Naledi Khumalo");
    await page.getByLabel("Email").fill("naledi@isp.example");
    await page.getByRole("button", { name: "Create with a passkey" }).click();
    await page.getByText("Signed in as Naledi Khumalo (").waitFor();

    await page.getByRole("button", { name: "Sign out" }).first().click();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    expect(await page.getByText("Sign in with your passkey: this device’s fingerprint, face or PIN.").isVisible()).toBe(true);
    expect(await page.getByLabel("Email").count()).toBe(0);
    await page.getByRole("button", { name: "Sign in with a passkey" }).click();
    await page.getByText("Signed in as Naledi Khumalo (").waitFor();
  });

  it("confirms a weighty change with the passkey", async () => {
    const { page } = stage.browser;
    // Forget this session without ending it, and sign in again: now there are two.
    await page.evaluate(() => sessionStorage.removeItem("vostrelane.session"));
    await page.reload();
    await page.getByRole("button", { name: "Sign in with a passkey" }).click();
    await page.getByText("Signed in as Naledi Khumalo (").waitFor();
    await page.locator("[data-session=other]").first().getByRole("button", { name: "Sign out" }).click();
    const dialog = page.getByRole("dialog", { name: "Confirm it is you" });
    expect(await dialog.getByText(/^This change matters/).textContent()).toBe(
      "This change matters, so unlock with your passkey first. It keeps someone at an unlocked screen from making it.",
    );
    expect(await dialog.getByText("or with your password").isVisible()).toBe(true);
    await dialog.getByRole("button", { name: "Use my passkey" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(() => page.locator("[data-session=other]").count()).toBe(0);
  });
});
