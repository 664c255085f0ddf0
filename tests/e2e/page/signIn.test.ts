// A newcomer on a fresh server: the first account, signing out and in, a
// wrong password, the workspace choice, and a session that ends on a 401.
import { describe, expect, it } from "vitest";
import { PASSWORD, pageToken, useStage } from "./harness";

const stage = useStage();

async function signInWithPassword(email: string, password = PASSWORD) {
  const { page } = stage.browser;
  await page.getByRole("heading", { name: "Welcome back" }).waitFor();
  if (await page.getByRole("button", { name: "Sign in with a password instead" }).isVisible()) {
    await page.getByRole("button", { name: "Sign in with a password instead" }).click();
  }
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
}

describe("signing in with a password", () => {
  it("creates the first account, signs out and in again", async () => {
    const { page } = stage.browser;
    await page.goto(stage.platform.url + "/#/security"); // the frame shows the account there
    await expect.poll(() => page.locator("h1").textContent()).toBe("Welcome to Vostrelane");
    await expect.poll(() => page.getByText("It runs on this computer").textContent()).toBe(
      "It runs on this computer, yours alone. Your name, your email and this device’s own unlock are all it needs.",
    );
    await page.getByRole("button", { name: "Use a password instead" }).click();
    await page.getByText("a password are all it needs.").waitFor();
    await page.getByLabel("Your name").fill("Thandi Mokoena");
    await page.getByLabel("Email").fill("thandi@isp.example");
    const create = page.getByRole("button", { name: "Create account" });
    await page.getByLabel("Password").fill("too short");
    expect(await create.isDisabled()).toBe(true);
    await page.getByText("15 characters or more: a few unrelated words are easiest to remember.").waitFor();
    await page.getByLabel("Password").fill(PASSWORD);
    await create.click();
    await page.getByRole("heading", { name: "Thandi Mokoena" }).waitFor();
    expect(await page.locator("[data-field=workspace]").textContent()).toBe("Vostrelane");

    await page.getByRole("button", { name: "Sign out" }).click();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    await page.getByRole("alert").filter({ hasText: "You signed out." }).waitFor();
    expect(await page.getByText("Accounts on this server are made by its administrator.").isVisible()).toBe(true);
    expect(await page.getByText("On this computer").count()).toBe(0);
    expect(await page.locator(".gate-footer").textContent()).toContain("This server");
    await signInWithPassword("thandi@isp.example");
    await page.getByRole("heading", { name: "Thandi Mokoena" }).waitFor();
  });

  it("shows the refusal of a wrong password and empties the field", async () => {
    const { page } = stage.browser;
    await page.getByRole("button", { name: "Sign out" }).click();
    await signInWithPassword("thandi@isp.example", "not the right password");
    await page.getByRole("alert").filter({ hasText: "That email and password do not match an account here." }).waitFor();
    expect(await page.getByLabel("Password").inputValue()).toBe("");
    await signInWithPassword("thandi@isp.example");
    await page.getByRole("heading", { name: "Thandi Mokoena" }).waitFor();
  });

  it("ends the session with its reason when the server answers 401", async () => {
    const { page } = stage.browser;
    const token = await pageToken(page);
    expect((await stage.platform.api("/auth/sign-out", { body: {}, token })).status).toBe(204);
    // The open-sessions list polls every 5 s; its next read is refused.
    await page.getByRole("alert").filter({ hasText: "Your session has ended. Sign in again." }).waitFor({ timeout: 15_000 });
    expect(await page.getByRole("heading", { name: "Welcome back" }).isVisible()).toBe(true);
  });

  it("lets an account in two workspaces choose one", async () => {
    const { page } = stage.browser;
    stage.platform.cli(["add-account", "sipho@isp.example", "Sipho Dlamini", "--workspace", "Sipho's own", "--personal", "--workspace", "Vostrelane"], `${PASSWORD}\n`);
    await page.reload();
    await signInWithPassword("sipho@isp.example");
    await page.getByRole("heading", { name: "Which workspace?" }).waitFor();
    expect(await page.getByText("Your password opens more than one. Choose the one to open now; you can switch later.").isVisible()).toBe(true);
    const own = page.getByRole("button", { name: /Sipho's own/ });
    expect(await own.textContent()).toBe("Sipho's ownyour own");
    await page.getByRole("button", { name: /^Vostrelane/ }).click();
    await page.getByRole("heading", { name: "Sipho Dlamini" }).waitFor();
    expect(await page.locator("[data-field=workspace]").textContent()).toBe("Vostrelane");
    expect(await page.evaluate(() => localStorage.getItem("vostrelane.organisation"))).toBe("Vostrelane");
  });
});

describe("confirming it is you", () => {
  it("asks before ending another session, and repeats the change once confirmed", async () => {
    const { page } = stage.browser;
    const other = await stage.platform.api("/auth/sign-in", { body: { username: "sipho@isp.example", password: PASSWORD, organisation: "Vostrelane", surface: "web" } });
    expect(other.status).toBe(200);
    await page.reload();
    const otherRow = page.locator("[data-session=other]");
    await otherRow.first().waitFor();
    const before = await otherRow.count();

    await otherRow.first().getByRole("button", { name: "End" }).click();
    const dialog = page.getByRole("dialog", { name: "Confirm it is you" });
    await dialog.waitFor();
    expect(await dialog.getByText(/^This change matters, so/).textContent()).toBe(
      "This change matters, so enter your password first. It keeps someone at an unlocked screen from making it.",
    );
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("alert").filter({ hasText: "Not confirmed: nothing was changed." }).waitFor();
    expect(await otherRow.count()).toBe(before);

    await otherRow.first().getByRole("button", { name: "End" }).click();
    await dialog.getByLabel("Your password").fill("not the right password");
    await dialog.getByRole("button", { name: "Confirm" }).click();
    await dialog.getByRole("alert").filter({ hasText: "That password is not right." }).waitFor();
    expect(await page.locator("h1").first().textContent()).toBe("Sipho Dlamini"); // still signed in
    await dialog.getByLabel("Your password").fill(PASSWORD);
    await dialog.getByRole("button", { name: "Confirm" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(() => otherRow.count()).toBe(before - 1);
  });
});
