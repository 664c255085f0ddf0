// The frame in Chromium against a real platform with the demo world: side bar, header and
// status bar figures, the palette's keys, the router, the simple experience, notifications
// of new cases, favourites by keyboard, the folded side bar and the theme across a reload.
// Every test fails on a policy violation; the side bar's states also pass axe-core.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { spawnSync } from "node:child_process";
import { join, resolve } from "node:path";
import { expectAccessible, openBrowser, PASSWORD, startPlatform, type Browser, type Platform, OWNER, setUpOwner } from "./harness";

type Session = Browser;
const PYTHON = join(resolve(__dirname, "../../.."), ".venv/bin/python");

/** Writes straight into the platform's database, as another process of the platform would. */
function sql(statement: string, ...params: string[]): void {
  const script = "import sqlite3, sys\nc = sqlite3.connect(sys.argv[1], isolation_level=None)\nc.execute(sys.argv[2], sys.argv[3:])\n";
  const run = spawnSync(PYTHON, ["-c", script, join(platform.dataDir, "platform.sqlite3"), statement, ...params], { encoding: "utf8" });
  if (run.status !== 0) throw new Error(run.stderr);
}

async function api<T>(path: string): Promise<T> {
  const r = await platform.api(path, { token });
  if (!r.ok) throw new Error(`${path}: ${r.status}`);
  return (await r.json()) as T;
}

let platform: Platform;
let session: Session | undefined;
let token: string;

// Counts the notifications the page shows; the browser has granted permission already.
const NOTIFICATION_STUB = `
  window.__shown = [];
  window.Notification = class { static permission = "granted"; static requestPermission() { return Promise.resolve("granted"); }
    constructor(title, options) { window.__shown.push([title, options && options.body]); } };
`;

beforeAll(async () => {
  platform = await startPlatform({ VOSTRELANE_AUTH_PASSKEYS: "0" });
  token = await setUpOwner(platform);
}, 60_000);

afterAll(async () => {
  await platform?.stop();
});

afterEach(async () => {
  const faults = session?.problems ?? [];
  await session?.close();
  session = undefined;
  expect(faults).toEqual([]);
});

async function open(fragment = "#/home", stubNotifications = false): Promise<Session> {
  session = await openBrowser();
  if (stubNotifications) await session.context.addInitScript(NOTIFICATION_STUB);
  const { page } = session;
  await page.goto(platform.url + "/" + fragment);
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("navigation", { name: "Navigation" }).waitFor();
  return session;
}

const nav = (s: Session) => s.page.getByRole("navigation", { name: "Navigation" });

describe("the frame", () => {
  it("shows the side bar, header and status bar with the demo world's figures", async () => {
    const { page } = await open();
    const work = await api<{ counts: { open: number } }>("/work/cases?state=open&page=1&size=50");
    const changes = await api<{ status: string }[]>("/inlay/changes");
    const overview = await api<{ patterns_waiting: number; sources: { events_last_hour: number }[] }>("/console/overview");
    const problems = await api<unknown[]>("/problems");
    const waiting = changes.filter((c) => ["proposed", "awaiting_approval"].includes(c.status)).length;
    const sending = overview.sources.filter((s) => s.events_last_hour > 0).length;
    const perHour = overview.sources.reduce((n, s) => n + s.events_last_hour, 0);

    const item = (label: string) => nav({ page } as Session).getByRole("link", { name: new RegExp(`^${label}`) });
    await expect.poll(() => item("Cases").textContent()).toContain(String(work.counts.open));
    expect(await item("Commit Deck").textContent()).toContain(String(waiting));
    expect(await item("What was learned").textContent()).toContain(String(overview.patterns_waiting + problems.length));
    for (const group of ["Work", "Lists", "Your views", "Tools", "Knowledge", "Organisation"]) {
      await expect.poll(() => nav({ page } as Session).getByRole("region", { name: group }).count()).toBe(1);
    }
    expect(await nav({ page } as Session).getByRole("region", { name: "Lists" }).textContent()).toContain("Customers");

    await page.getByRole("button", { name: "Search or jump to anything…" }).waitFor();
    await page.getByRole("group", { name: "Lens" }).getByRole("button", { name: "Operator" }).waitFor();
    const status = page.getByRole("contentinfo", { name: "Status" });
    await expect.poll(() => status.textContent()).toMatch(/Agents (working|idle)/);
    const text = (await status.textContent()) ?? "";
    expect(text).toContain(`${overview.sources.length} tools · ${sending} sending`);
    expect(text).toContain(`${perHour}/h`);
    expect(text).toContain(`${waiting} changes wait for a yes`);
    await expect.poll(() => status.textContent()).toContain("AI sable-fast");
    expect(text).toMatch(/\d\d:\d\d SAST/);
  }, 60_000);

  it("opens the palette with Ctrl+K and /, and leaves / typed into a text field", async () => {
    const { page } = await open("#/settings");
    // Signed in, the account's name links to its security and signing out is offered.
    await page.getByRole("link", { name: "Thandi Mokoena" }).waitFor();
    expect(await page.getByRole("button", { name: "Sign out" }).getAttribute("title")).toBe("Sign out Thandi Mokoena");
    const palette = page.getByRole("dialog", { name: "Command palette" });
    await page.keyboard.press("Control+k");
    await palette.waitFor();
    await page.keyboard.press("Escape");
    await palette.waitFor({ state: "detached" });
    await page.keyboard.press("/");
    await palette.waitFor();
    await page.keyboard.press("Control+k");
    await palette.waitFor({ state: "detached" });

    await page.keyboard.press("/");
    const field = palette.getByRole("textbox");
    await page.keyboard.type("a/b");
    expect(await field.inputValue()).toBe("a/b");
    expect(await palette.count()).toBe(1);
    await page.keyboard.press("Control+k"); // Ctrl+K works in a text field too
    await palette.waitFor({ state: "detached" });
    await page.keyboard.press("Control+k");

    // The palette finds cases and screens.
    await palette.getByRole("textbox").fill("kestrel");
    const cases = palette.getByRole("region", { name: "Cases" });
    await expect.poll(() => cases.textContent()).toContain("Kestrel circuit KST-4471 down");
    await page.keyboard.press("Enter");
    // The case opens where it belongs: an incident on the incident desk.
    await expect.poll(() => page.evaluate(() => location.hash)).toMatch(/^#\/incidents\/[0-9a-f-]{36}$/);
  }, 60_000);

  it("round-trips #/overview: the wall's alias is what navigation writes back", async () => {
    const { page } = await open("#/overview");
    expect(await page.locator("main").getAttribute("data-route")).toBe("pack");
    await page.evaluate(() => (location.hash = "#/p/network/wall"));
    await page.keyboard.press("Control+k");
    await page.keyboard.type("Operations wall");
    await page.getByRole("option", { name: "Operations wall" }).click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe("#/overview");
    // A malformed escape in the fragment keeps the page standing.
    await page.evaluate(() => (location.hash = "#/conflicts/100%"));
    await nav({ page } as Session).waitFor();
  }, 60_000);

  it("hides the engineer's items in the simple experience", async () => {
    const { page } = await open();
    await page.getByRole("button", { name: "simple", exact: true }).click();
    const bar = nav({ page } as Session);
    await expect.poll(() => bar.getByRole("region", { name: "Knowledge" }).count()).toBe(0);
    const labels = (await bar.textContent()) ?? "";
    for (const hidden of ["Graph", "Portals", "Conflicting truths", "AI usage", "What was sent", "Sign-in security"]) {
      expect(labels).not.toContain(hidden);
    }
    expect(labels).toContain("Settings");
    expect(await page.evaluate(() => localStorage.getItem("vostrelane.experience"))).toBe("simple");
  }, 60_000);

  it("raises exactly one notification for a case that opens after the first poll", async () => {
    const { page } = await open("#/home", true);
    // Let the first answer of the open cases arrive: it only records what is there.
    await expect.poll(() => nav({ page } as Session).getByRole("link", { name: /^Cases/ }).textContent()).toMatch(/\d/);
    expect(await page.evaluate(() => (window as unknown as { __shown: unknown[] }).__shown)).toEqual([]);
    sql(
      "INSERT INTO cases (id, title, status, phase, about_id, opened_by, opened_at) VALUES (?, ?, 'open', 'triage', ?, 'link_watch', strftime('%Y-%m-%dT%H:%M:%SZ','now'))",
      "e2e-new-case", "Midrand PoP lost power", "site:midrand-pop",
    );
    await expect.poll(() => page.evaluate(() => (window as unknown as { __shown: unknown[] }).__shown.length), { timeout: 20_000 }).toBe(1);
    // One more answer of the open cases, still holding the new one, raises nothing more.
    await page.waitForResponse((r) => r.url().includes("/api/work/cases"), { timeout: 20_000 });
    expect(await page.evaluate(() => (window as unknown as { __shown: unknown[] }).__shown)).toEqual([
      ["New case · Link and circuit watch", "Midrand PoP: Midrand PoP lost power"],
    ]);
    sql("DELETE FROM cases WHERE id = ?", "e2e-new-case");
  }, 60_000);

  it("reaches an item's star by keyboard, and folds to a rail whose button says how to open it", async () => {
    const s = await open();
    const { page } = s;
    const bar = nav(s);
    await bar.getByRole("link", { name: "Pulse", exact: true }).focus();
    await page.keyboard.press("Tab");
    const star = page.locator(":focus");
    expect(await star.getAttribute("aria-label")).toBe("Add to favourites");
    expect(await star.evaluate((el) => getComputedStyle(el).opacity)).toBe("1");
    await expectAccessible(page);
    await page.keyboard.press("Enter");
    await bar.getByRole("region", { name: "Favourites" }).getByRole("link", { name: "Pulse" }).waitFor();
    expect(await page.evaluate(() => localStorage.getItem("vostrelane.pinned"))).toBe(JSON.stringify(["#/pulse"]));

    await page.keyboard.press("Control+b");
    const unfold = bar.getByRole("button", { name: "Open the side bar" });
    expect(await unfold.textContent()).toBe("» Open the side bar");
    expect(await unfold.isVisible()).toBe(true);
    await expectAccessible(page);
    await unfold.click();
    await bar.getByRole("button", { name: "Fold the side bar" }).waitFor();
  }, 60_000);

  it("keeps the theme across a reload", async () => {
    const { page } = await open();
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe("dark");
    await page.getByRole("button", { name: "Light theme" }).click();
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe("light");
    await page.reload();
    await nav({ page } as Session).waitFor();
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe("light");
    await page.getByRole("button", { name: "Dark theme" }).waitFor();
  }, 60_000);
});
