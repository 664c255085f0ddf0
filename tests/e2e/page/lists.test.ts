// Lists, thing pages and actions in Chromium against the demo world: Everything, searching
// once after the pause, sorting, "is set", saving a view, a row to its page, an action that
// waits in the Commit Deck, "Work on this" and "Ask about this". Every screen passes axe.
import { describe, expect, it } from "vitest";
import type { Request } from "playwright-core";
import { PASSWORD, expectAccessible, pageToken, useStage, OWNER, setUpOwner } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/everything");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("navigation", { name: "Navigation" }).waitFor();
});

const go = (fragment: string) => stage.browser.page.evaluate((f) => (location.hash = f), fragment);

async function api<T>(path: string): Promise<T> {
  const r = await stage.platform.api(path, { token: await pageToken(stage.browser.page) });
  expect(r.status).toBe(200);
  return (await r.json()) as T;
}

describe("lists, things and actions", () => {
  it("shows every kind in Everything, with the shared and own views", async () => {
    const { page } = stage.browser;
    await go("#/everything");
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: /^Everything/ }).waitFor();
    await main.getByRole("link", { name: "Customers", exact: true }).waitFor();
    expect(await main.getByRole("row").count()).toBe(1 + 8); // the network's kinds, tickets, cloud resources and findings
    await main.getByText("Customers with a service level").waitFor();
    await expectAccessible(page);
  });

  it("searches once after the pause, sorts, filters by 'is set' and saves the view", async () => {
    const { page } = stage.browser;
    await go("#/list/customer");
    const main = page.getByRole("main");
    const search = main.getByRole("searchbox", { name: "Find customers by name or any name a tool gives" });
    await search.waitFor();
    await main.getByRole("link", { name: "Fourways Logistics" }).waitFor();
    await expectAccessible(page);

    const searched: string[] = [];
    const watch = (r: Request) => r.url().includes("/api/things?") && r.url().includes("q=") && searched.push(r.url());
    page.on("request", watch);
    await search.pressSequentially("fwl-0042", { delay: 40 });
    await expect.poll(() => main.getByRole("link", { name: /^Lonehill Dental/ }).count()).toBe(0);
    await main.getByRole("link", { name: "Fourways Logistics" }).waitFor();
    page.off("request", watch);
    expect(searched).toHaveLength(1);
    expect(new URL(searched[0]).searchParams.get("q")).toBe("fwl-0042");
    await search.fill("");

    // Sorting: by a column, then the other way.
    const fee = main.getByRole("columnheader", { name: /Monthly fee/ });
    await fee.getByRole("button").click();
    await expect.poll(() => fee.getAttribute("aria-sort")).toBe("ascending");
    await fee.getByRole("button").click();
    await expect.poll(() => fee.getAttribute("aria-sort")).toBe("descending");
    const listed = await api<{ rows: { name: string }[] }>("/things?kind=customer&sort=monthly_fee&dir=desc&page=1&size=25");
    await expect.poll(() => main.getByRole("row").nth(1).getByRole("link").first().textContent()).toBe(listed.rows[0].name);

    // A filter that takes no value.
    await main.getByRole("button", { name: "Add a filter" }).click();
    const dialog = page.getByRole("dialog", { name: "Add a filter" });
    await dialog.getByLabel("Property").selectOption({ label: "Service level" });
    await dialog.getByLabel("Is").selectOption({ label: "is set" });
    await expectAccessible(page);
    await dialog.getByRole("button", { name: "Add" }).click();
    await main.getByText("Service level is set").waitFor();
    const withTier = await api<{ total: number }>("/things?kind=customer&f=sla_tier%3Aset%3A&page=1&size=25");
    await expect.poll(() => main.getByRole("heading", { level: 1 }).textContent()).toContain(String(withTier.total));

    // Saved under a name, the list opens on the view and the side bar lists it at once.
    await main.getByRole("button", { name: "Save view" }).click();
    const save = page.getByRole("dialog", { name: "Save this view" });
    const name = save.getByLabel("Name");
    await name.fill("!!!");
    expect(await save.getByRole("button", { name: "Save" }).isDisabled()).toBe(true);
    await name.fill("Gold and silver!");
    await save.getByRole("button", { name: "Save" }).click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe("#/list/customer?view=gold-and-silver");
    const nav = page.getByRole("navigation", { name: "Navigation" });
    await nav.getByRole("region", { name: "Your views" }).getByRole("link", { name: /Gold and silver!/ }).waitFor();
    const mine = await api<{ mine: { id: string; filter: unknown[]; sort?: unknown }[] }>("/views");
    const saved = mine.mine.find((v) => v.id === "gold-and-silver");
    expect(saved?.filter).toEqual([{ attr: "sla_tier", op: "set", value: "" }]);
    expect(saved?.sort).toEqual({ attr: "monthly_fee", dir: "desc" });
  });

  it("opens a thing from its row, plans an action that waits in the Commit Deck", async () => {
    const { page } = stage.browser;
    await go("#/list/customer");
    const main = page.getByRole("main");
    await main.getByRole("searchbox").fill("Midrand Motors");
    // A click on the row selects it; its name opens its page.
    const row = main.getByRole("row", { name: /Midrand Motors/ });
    await row.getByRole("cell").nth(2).click();
    await page.getByRole("complementary", { name: "The selected item" }).getByRole("link", { name: "Open details" }).waitFor();
    await row.getByRole("link", { name: "Midrand Motors" }).click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe("#/thing/customer%3Amidrand-motors");
    await main.getByRole("heading", { name: "Midrand Motors", level: 1 }).waitFor();
    await main.getByText("Customer details").waitFor();
    await expectAccessible(page);

    await main.getByRole("button", { name: "Actions" }).click();
    const suspend = page.getByRole("menuitem", { name: /Suspend the service/ });
    expect(await suspend.getAttribute("aria-disabled")).toBe("true");
    await page.getByRole("menuitem", { name: /Change the plan/ }).click();
    const dialog = page.getByRole("dialog", { name: "Change the plan" });
    const review = dialog.getByRole("button", { name: "Review" });
    expect(await review.isDisabled()).toBe(true);
    await dialog.getByLabel("New plan").selectOption("Business fibre 500");
    await dialog.getByLabel("Burst (Mbps) (optional)").fill("1e999");
    await dialog.getByLabel("What the customer asked for").fill("More staff on the line");
    await review.click();
    // "1e999" is not a finite number: sent as text, the platform refuses it and the form stays.
    await dialog.getByRole("alert").waitFor();
    await dialog.getByLabel("Burst (Mbps) (optional)").fill("50");
    await review.click();
    await dialog.getByText("Move Midrand Motors to Business fibre 500").waitFor();
    await dialog.getByText("plan: Business fibre 500; burst mbps: 50; reason: More staff on the line").waitFor();
    await expectAccessible(page);
    await dialog.getByRole("button", { name: "Plan it for approval" }).click();
    await dialog.getByText("Planned as a change; it waits for approval in the").waitFor();
    const href = (await dialog.getByRole("link", { name: "Open in the Commit Deck" }).getAttribute("href")) ?? "";
    const changeId = href.replace("#/change/", "");
    const changes = await api<{ change_id: string; status: string }[]>("/inlay/changes");
    expect(changes.find((c) => c.change_id === changeId)?.status).toBe("awaiting_approval");
    await dialog.getByRole("button", { name: "Close" }).click();
    await main.getByRole("tab", { name: /Changes/ }).click();
    await main.getByRole("link", { name: /Move Midrand Motors to Business fibre 500/ }).waitFor();
  });

  it("asks the assistant about a thing, and works on it as a case", async () => {
    const { page } = stage.browser;
    await go("#/thing/customer%3Afourways-logistics");
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: "Where the tools disagree" }).waitFor();
    await page.evaluate(() => {
      (window as unknown as { __asked: unknown[] }).__asked = [];
      window.addEventListener("vostrelane:ask", (e) => (window as unknown as { __asked: unknown[] }).__asked.push((e as CustomEvent).detail));
    });
    await main.getByRole("button", { name: "Ask about this" }).click();
    expect(await page.evaluate(() => (window as unknown as { __asked: unknown[] }).__asked)).toEqual([
      { question: "Tell me about customer Fourways Logistics" },
    ]);
    // The panel was closed when the question was asked: it is handed over and sent, and answered.
    const assistant = page.getByRole("complementary", { name: "Assistant" });
    await assistant.getByRole("article", { name: "You asked" }).getByText("Tell me about customer Fourways Logistics").waitFor();
    await assistant.getByRole("article", { name: "Answer" }).getByText(/is a customer/).waitFor();

    await main.getByRole("button", { name: "Work on this" }).click();
    const dialog = page.getByRole("dialog", { name: "Work on this" });
    await dialog.getByLabel("What do you want done? (optional)").fill("call them about the battery");
    await expectAccessible(page);
    await dialog.getByRole("button", { name: "Propose the work" }).click();
    await expect.poll(() => page.evaluate(() => location.hash)).toMatch(/^#\/case\/[0-9a-f-]{36}$/);
  });
});
