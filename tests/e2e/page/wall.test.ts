// The operations wall in Chromium against a real platform with the demo world: figures,
// the welcome panel, a personal view and its reset, and reporting what is happening.
import { describe, expect, it } from "vitest";
import { expectAccessible, useStage, OWNER, setUpOwner } from "./harness";

interface Overview {
  open: number;
  on_tickets: number;
  tracked_internally: number;
  customers_affected: number;
  sla_customers_affected: number;
  suppliers_engaged: number;
  resolved_24h: number;
}

let token = "";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  token = await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/overview");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: "Overview", exact: true }).waitFor();
});

async function get<T>(path: string): Promise<T> {
  return (await (await stage.platform.api(path, { token })).json()) as T;
}

const card = (label: string) => stage.browser.page.locator(".wall-card", { hasText: label });

describe("operations wall", () => {
  it("shows the overview's figures on its cards, and is accessible", async () => {
    const { page } = stage.browser;
    await expect.poll(() => card("Open incidents").locator(".wall-card-value").textContent()).not.toBe("–");
    const o = await get<Overview>("/console/overview");
    expect(await card("Open incidents").locator(".wall-card-value").textContent()).toBe(String(o.open));
    expect(await card("Open incidents").textContent()).toContain(`${o.on_tickets} on tickets · ${o.tracked_internally} tracked internally`);
    expect(await card("Customers affected").textContent()).toContain(`${o.sla_customers_affected} with an SLA`);
    expect(await card("Suppliers engaged").locator(".wall-card-value").textContent()).toBe(String(o.suppliers_engaged));
    expect(await card("Resolved, last 24 h").locator(".wall-card-value").textContent()).toBe(String(o.resolved_24h));
    await expect.poll(() => page.getByText("Live · updated").count()).toBe(1);
    await page.getByRole("list", { name: "Network health by site" }).waitFor();
    await page.getByRole("list", { name: "Active incidents" }).waitFor();
    await expectAccessible(page);
  });

  it("keeps the welcome panel dismissed across a reload", async () => {
    const { page } = stage.browser;
    await page.getByText("Hello, Thandi Mokoena. Everything you do here is recorded as you.").waitFor();
    await page.getByRole("button", { name: "Dismiss" }).click();
    await page.reload();
    await page.getByRole("heading", { name: "Overview", exact: true }).waitFor();
    await page.getByRole("list", { name: "Network health by site" }).waitFor();
    expect(await page.getByRole("button", { name: "Dismiss" }).count()).toBe(0);
  });

  it("lays the panels out by a personal view, and goes back to the standard view", async () => {
    const { page } = stage.browser;
    const view = { personal: true, order: ["activity", "site_health"], density: "compact", focus: { sites: [], suppliers: [], sla_first: true }, notes: "" };
    await page.route("**/api/org/lens?*", (route) => route.fulfill({ json: view }));
    await page.reload();
    await page.getByText("your order · SLA trouble first").waitFor();
    await page.getByRole("list", { name: "Dedurar activity" }).waitFor();
    expect(await page.locator(".wall-left .panel h2").allTextContents()).toEqual(["Network health by site"]);
    expect(await page.locator(".wall-right .panel h2").allTextContents()).toEqual(["Dedurar activity"]);
    await page.unroute("**/api/org/lens?*");

    // Thandi's own view from the demo: her note, and no "At risk" panel.
    await page.reload();
    await page.getByText("Pretoria side; check Kestrel's portal at shift start · SLA trouble first").waitFor();
    expect(await page.getByRole("heading", { name: "At risk" }).count()).toBe(0);
    await page.getByRole("button", { name: "Back to the standard view" }).click();
    await page.getByRole("heading", { name: "At risk" }).waitFor();
    expect(await page.locator(".wall-view-line").count()).toBe(0);
    expect((await get<{ personal: boolean }>("/org/lens")).personal).toBe(false);
  });

  it("reports what is happening: the rules, a refusal shown in the dialog, then the report listed", async () => {
    const { page } = stage.browser;
    await page.getByRole("button", { name: "Report what's happening" }).click();
    const dialog = page.getByRole("dialog", { name: "Report what's happening near the network" });
    await dialog.waitFor();
    const send = dialog.getByRole("button", { name: "Report it" });
    await dialog.getByRole("button", { name: "Flood or storm" }).click();
    await dialog.getByPlaceholder(/What is happening/).fill("ab");
    await expect.poll(() => dialog.getByRole("combobox", { name: "Near which site?" }).locator("option").count()).toBeGreaterThan(5);
    await dialog.getByRole("combobox", { name: "Near which site?" }).selectOption({ label: "Lonehill cabinet" });
    expect(await send.isDisabled()).toBe(true);
    await dialog.getByPlaceholder(/What is happening/).fill("water over the road at the cabinet");
    expect(await send.isDisabled()).toBe(false);
    await expectAccessible(page, '[role="dialog"]');

    await dialog.getByLabel("For how many hours").fill("800");
    await send.click();
    await dialog.getByRole("alert").getByText("The hours must be a number above 0 and at most 720.").waitFor();

    await dialog.getByLabel("For how many hours").fill("");
    await send.click();
    await dialog.waitFor({ state: "detached" });
    await page.getByText("Flood or storm: water over the road at the cabinet").waitFor();
    const listed = await get<{ title: string; expires: string; sender: string }[]>("/external/advisories");
    const mine = listed.find((a) => a.title === "Flood or storm: water over the road at the cabinet");
    expect(mine?.sender).toBe("human:Thandi Mokoena");
    const hours = (Date.parse(mine?.expires ?? "") - Date.now()) / 3_600_000;
    expect(hours).toBeGreaterThan(5.5);
    expect(hours).toBeLessThan(6.1);
  });
});
