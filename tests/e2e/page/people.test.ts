// People in Chromium against a real platform: an administrator adds an admin
// through the step-up dialog, the new admin chooses a password and sets up an
// authenticator from the key shown, someone joins by an invitation link, and an
// AI app's return address that splits its scheme with a tab is refused.
import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { OWNER, PASSWORD, expectAccessible, setUpOwner, useStage } from "./harness";
import { totpCode } from "./totp";

let ownerToken = "";
const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  ownerToken = await setUpOwner(platform);
});

const NEW_ADMIN = { email: "zanele@isp.example", person: "Zanele Dube" };

async function signIn(page: Page, email: string, password: string) {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
}

async function signOut(page: Page) {
  await page.evaluate(() => sessionStorage.removeItem("vostrelane.session"));
  await page.goto("about:blank");
}

describe("people and their second factor", () => {
  let temporary = "";

  it("adds an admin through the step-up dialog, with no role selector on one's own row", async () => {
    const { page } = stage.browser;
    await page.goto(`${stage.platform.url}/#/people`);
    await signIn(page, OWNER.email, OWNER.password); // the owner opens by password alone
    await page.getByRole("heading", { name: "People", level: 1 }).waitFor();
    const own = page.locator(`[data-username="${OWNER.email}"]`);
    await own.waitFor();
    expect(await own.getByRole("combobox").isDisabled()).toBe(true);
    expect(await own.getByRole("button", { name: "Disable" }).count()).toBe(0);
    expect(await own.getByRole("button", { name: "Reset password" }).count()).toBe(1);
    await expectAccessible(page);

    await page.getByLabel("Their name (as every record will show it)").fill(NEW_ADMIN.person);
    await page.getByLabel("Their email (they sign in with it)").fill(NEW_ADMIN.email);
    await page.getByLabel("Role", { exact: true }).selectOption("admin");
    await page.getByLabel("Why").fill("Joined the NOC");
    await page.getByRole("button", { name: "Add", exact: true }).click();
    const dialog = page.getByRole("dialog", { name: "Confirm it is you" });
    await dialog.getByLabel("Your password").fill(PASSWORD);
    await dialog.getByRole("button", { name: "Confirm" }).click();
    await page.getByText(`Made. They sign in with ${NEW_ADMIN.email}.`, { exact: false }).waitFor();
    temporary = (await page.locator("[data-field=temporary-password]").textContent()) ?? "";
    expect(temporary.length).toBeGreaterThanOrEqual(15);
    await page.locator(`[data-username="${NEW_ADMIN.email}"]`).getByText("Temporary password").waitFor();
  });

  it("has the new admin choose a password, then set up an authenticator and save the codes", async () => {
    const { page } = stage.browser;
    await signOut(page);
    await page.goto(stage.platform.url);
    await signIn(page, NEW_ADMIN.email, temporary);
    await page.getByRole("heading", { name: `Welcome, ${NEW_ADMIN.person}` }).waitFor();
    await page.getByLabel("The password you were given").fill(temporary);
    await page.getByLabel("Your new password").fill("zanele's own long password");
    await page.getByLabel("Again").fill("zanele's own long password");
    await page.getByRole("button", { name: "Save and continue" }).click();

    await page.getByRole("heading", { name: "Set up your authenticator app" }).waitFor();
    await page.getByRole("img", { name: "QR code to add Vostrelane to an authenticator app" }).waitFor();
    await expectAccessible(page);
    const key = (await page.locator("[data-field=key]").textContent()) ?? "";
    expect(key).toMatch(/^([A-Z2-7]{4} ){7}[A-Z2-7]{4}$/);
    const field = page.getByLabel("Then enter the code the app shows");
    const confirm = page.getByRole("button", { name: "Confirm" });
    const code = totpCode(key);
    await field.fill(code.slice(0, 5));
    expect(await confirm.isDisabled()).toBe(true); // five digits cannot be sent
    await field.fill(code);
    await confirm.click();

    await page.getByText("If you lose your phone, one of these lets you in.", { exact: false }).waitFor();
    const codes = await page.locator(".recovery-codes li").allTextContents();
    expect(codes).toHaveLength(10);
    const saving = page.waitForEvent("download");
    await page.getByRole("button", { name: "Save as a file" }).click();
    const file = await saving;
    expect(file.suggestedFilename()).toBe("vostrelane-recovery-codes.txt");
    expect(readFileSync((await file.path())!, "utf8")).toBe(`Vostrelane recovery codes (each works once)\n\n${codes.join("\n")}\n`);
    await page.getByRole("button", { name: "Saved", exact: true }).waitFor();
    await page.getByRole("button", { name: "I have saved them" }).click();
    await page.goto(`${stage.platform.url}/#/security`);
    await page.getByText(`Signed in as ${NEW_ADMIN.person} (${NEW_ADMIN.email}), Administrator.`).waitFor();
    await page.getByText("10 recovery codes left").waitFor();
    await expectAccessible(page);
  });

  it("joins by an invitation link, whose fragment leaves the address at once", async () => {
    const { page } = stage.browser;
    expect((await stage.platform.api("/auth/reauth", { body: { password: PASSWORD }, token: ownerToken })).status).toBe(204);
    const invited = await stage.platform.api("/auth/invites", {
      body: { email: "jo@isp.example", person: "Jo Iner", role: "noc_engineer", why: "Joined the NOC" }, token: ownerToken,
    });
    const { link } = (await invited.json()) as { link: string };
    await signOut(page);
    await page.goto(link.replace(/^http:\/\/[^/]+/, stage.platform.url));
    await expect.poll(() => page.evaluate(() => window.location.hash)).toBe("");
    await page.getByRole("heading", { name: "Welcome, Jo Iner" }).waitFor();
    await page.getByText("You are joining Vostrelane as NOC engineer, with jo@isp.example. Choose how you will sign in.").waitFor();
    await page.getByLabel("Choose a password").fill("jo's own long password");
    await page.getByLabel("Again").fill("jo's own long passwordX");
    await page.getByText("The two passwords differ.").waitFor();
    await page.getByLabel("Again").fill("jo's own long password");
    await expectAccessible(page);
    await page.getByRole("button", { name: "Join" }).click();
    await page.goto(`${stage.platform.url}/#/security`);
    await page.getByText("Signed in as Jo Iner (jo@isp.example), NOC engineer.").waitFor();
  });

  it("refuses an AI app's return address that splits its scheme with a tab", async () => {
    const { page } = stage.browser;
    await page.goto(`${stage.platform.url}/api/auth/ai-connections/authorize?client_name=Claude&redirect_uri=${encodeURIComponent("https://claude.ai/cb")}&state=s1`);
    await page.getByRole("heading", { name: "Let Claude use Vostrelane as you?" }).waitFor();
    expect(await page.getByText("Stays connected for").isVisible()).toBe(true);
    await expectAccessible(page);
    await page.route("**/api/auth/ai-connections/requests/*", (route) =>
      route.request().method() === "POST"
        ? route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify({ redirect: "  JaVa\tScRiPt:alert(1)" }) })
        : route.continue(),
    );
    await page.getByRole("button", { name: "Don’t allow" }).click();
    await page.getByRole("alert").filter({ hasText: "That app’s return address is not one a browser is sent to." }).waitFor();
    expect(page.url()).toContain("#/connect-ai");
    await page.unroute("**/api/auth/ai-connections/requests/*");
  });
});
