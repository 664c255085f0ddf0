// A newcomer on a fresh server: the first account, signing out and in, a
// wrong password, the workspace choice, a session that ends on a 401, and
// slow answers that arrive after their form went away.
import type { Page, Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PASSWORD, expectAccessible, pageToken, useStage } from "./harness";

const stage = useStage();

async function typeCredentials(email: string, password: string) {
  const { page } = stage.browser;
  await page.getByRole("heading", { name: "Welcome back" }).waitFor();
  if (await page.getByRole("button", { name: "Sign in with a password instead" }).isVisible()) {
    await page.getByRole("button", { name: "Sign in with a password instead" }).click();
  }
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
}

async function signInWithPassword(email: string, password = PASSWORD) {
  const { page } = stage.browser;
  await typeCredentials(email, password);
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
    await expectAccessible(page);
    await create.click();
    await page.getByText("Signed in as Thandi Mokoena (").waitFor();
    expect(await page.evaluate(() => localStorage.getItem("vostrelane.organisation"))).toBe("Vostrelane");

    await page.getByRole("button", { name: "Sign out" }).first().click();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    await page.getByRole("alert").filter({ hasText: "You signed out." }).waitFor();
    expect(await page.getByText("Accounts on this server are made by its administrator.").isVisible()).toBe(true);
    expect(await page.getByText("On this computer").count()).toBe(0);
    expect(await page.locator(".gate-footer").textContent()).toContain("This server");
    await signInWithPassword("thandi@isp.example");
    await page.getByText("Signed in as Thandi Mokoena (").waitFor();
  });

  it("shows the refusal of a wrong password and empties the field", async () => {
    const { page } = stage.browser;
    await page.getByRole("button", { name: "Sign out" }).first().click();
    await signInWithPassword("thandi@isp.example", "not the right password");
    await page.getByRole("alert").filter({ hasText: "That email and password do not match an account here." }).waitFor();
    expect(await page.getByLabel("Password").inputValue()).toBe("");
    await signInWithPassword("thandi@isp.example");
    await page.getByText("Signed in as Thandi Mokoena (").waitFor();
  });

  it("ends the session with its reason when the server answers 401", async () => {
    const { page } = stage.browser;
    const token = await pageToken(page);
    expect((await stage.platform.api("/auth/sign-out", { body: {}, token })).status).toBe(204);
    // The next read of the account is refused.
    await page.reload();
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
    await page.getByText("Signed in as Sipho Dlamini (").waitFor();
    expect(await page.evaluate(() => localStorage.getItem("vostrelane.organisation"))).toBe("Vostrelane");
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

    await otherRow.first().getByRole("button", { name: "Sign out" }).click();
    const dialog = page.getByRole("dialog", { name: "Confirm it is you" });
    await dialog.waitFor();
    expect(await dialog.getByText(/^This change matters, so/).textContent()).toBe(
      "This change matters, so enter your password first. It keeps someone at an unlocked screen from making it.",
    );
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await page.getByRole("alert").filter({ hasText: "Not confirmed: nothing was changed." }).waitFor();
    expect(await otherRow.count()).toBe(before);

    await otherRow.first().getByRole("button", { name: "Sign out" }).click();
    await dialog.getByLabel("Your password").fill("not the right password");
    await dialog.getByRole("button", { name: "Confirm" }).click();
    await dialog.getByRole("alert").filter({ hasText: "That password is not right." }).waitFor();
    expect(await page.getByText("Signed in as Sipho Dlamini (").isVisible()).toBe(true); // still signed in
    await dialog.getByLabel("Your password").fill(PASSWORD);
    await dialog.getByRole("button", { name: "Confirm" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(() => otherRow.count()).toBe(before - 1);
  });
});

/** Holds the platform's answers to a route until released; the request itself reaches the platform at once. */
async function holdAnswers(page: Page, path: string) {
  let release!: () => void;
  const released = new Promise<void>((done) => (release = done));
  let arrived!: () => void;
  const asked = new Promise<void>((done) => (arrived = done));
  const handled: Promise<void>[] = [];
  const hold = async (route: Route) => {
    arrived();
    const answer = await route.fetch();
    await released;
    await route.fulfill({ response: answer }).catch(() => undefined); // the page may have cancelled it
  };
  await page.route(`**/api${path}`, (route) => void handled.push(hold(route)));
  return {
    asked,
    release: async () => {
      release();
      await Promise.all(handled);
      await page.unroute(`**/api${path}`);
    },
  };
}

describe("a slow answer after its form went away", () => {
  it("does not sign in once the person went to recover their way in", async () => {
    const { page } = stage.browser;
    await page.getByRole("button", { name: "Sign out" }).first().click();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    const slow = await holdAnswers(page, "/auth/sign-in");
    await typeCredentials("thandi@isp.example", PASSWORD);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await slow.asked;
    const cancelled = page.waitForEvent("requestfailed", (r) => r.url().endsWith("/api/auth/sign-in"));
    await page.getByRole("button", { name: "Lost your way in?" }).click();
    await cancelled;
    await slow.release();
    await page.getByText("This step is not available in this version of the console.").waitFor();
    expect(await page.evaluate(() => sessionStorage.getItem("vostrelane.session"))).toBeNull();
    await expectAccessible(page);
    await page.getByRole("button", { name: "Back" }).click();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
  });

  it("does not carry a refusal into the create form", async () => {
    const { page } = stage.browser;
    // This server lets people make their own accounts, so the form offers both.
    await page.route("**/api/auth/config", async (route) => {
      const answer = await route.fetch();
      await route.fulfill({ response: answer, json: { ...(await answer.json()), signup: true } });
    });
    await page.reload();
    await page.getByRole("tab", { name: "Create account" }).waitFor();
    const slow = await holdAnswers(page, "/auth/sign-in");
    await typeCredentials("thandi@isp.example", "not the right password");
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await slow.asked;
    const cancelled = page.waitForEvent("requestfailed", (r) => r.url().endsWith("/api/auth/sign-in"));
    await page.getByRole("tab", { name: "Create account" }).click();
    await cancelled;
    await slow.release();
    await page.getByRole("heading", { name: "Create your account" }).waitFor();
    expect(await page.getByRole("alert").count()).toBe(0);
    expect(await page.getByLabel("Password").inputValue()).toBe("not the right password");
    await expectAccessible(page);
    await page.unroute("**/api/auth/config");
  });
});
