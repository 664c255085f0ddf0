// What was learned, conflicting truths, the Pulse, keys and usage in Chromium against the demo
// world: teaching a pattern drops the badge, a staged correction opens in the Commit Deck, the
// Pulse filters and its drawer, a key recognised and sealed that the page never shows again, an
// .env import, and usage figures formatted from a fixture. Every screen passes axe.
import { describe, expect, it } from "vitest";
import { expectAccessible, OWNER, pageToken, setUpOwner, useStage } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/learned");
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

describe("knowledge and the organisation's AI", () => {
  it("teaches a waiting pattern, and the badge drops", async () => {
    const { page } = stage.browser;
    await go("#/learned");
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: "Learned log patterns" }).waitFor();
    const badge = page.getByRole("navigation", { name: "Navigation" }).getByRole("link", { name: /^What was learned/ });
    const before = await api<{ patterns_waiting: number }>("/console/overview");
    const problems = await api<unknown[]>("/problems");
    await expect.poll(() => badge.textContent()).toContain(String(before.patterns_waiting + problems.length));
    await main.getByRole("button", { name: /^Teach: .*noise floor/ }).waitFor();
    await expectAccessible(page);

    await main.getByRole("button", { name: /^Teach: .*noise floor/ }).click();
    const dialog = page.getByRole("dialog", { name: "What does this line mean?" });
    // It starts from the model's reading.
    expect(await dialog.getByLabel("Probable cause").inputValue()).toBe("radio_interference");
    await dialog.getByLabel("Probable cause").fill("Bad Cause");
    await dialog.getByRole("button", { name: "Teach the Dedurar" }).click();
    await dialog.getByText("snake_case", { exact: false }).first().waitFor();
    await dialog.getByRole("alert").waitFor();
    await expectAccessible(page);
    await dialog.getByLabel("Probable cause").fill("channel_overlap");
    await dialog.getByLabel("Why").fill("A neighbour's link moved onto our channel.");
    await dialog.getByRole("button", { name: "Teach the Dedurar" }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => badge.textContent()).toContain(String(before.patterns_waiting - 1 + problems.length));
    await main.getByRole("radio", { name: /^Applied/ }).click();
    await main.getByText("Taught by Thandi Mokoena").first().waitFor();

    await main.getByRole("tab", { name: "What keeps failing" }).click();
    await main.getByRole("heading", { name: "Chronic problems" }).waitFor();
    const strip = main.getByRole("list", { name: /^Days with incidents at/ }).first();
    await expect.poll(() => strip.getByRole("listitem").count()).toBe(7);
    await expectAccessible(page);
  });

  it("stages a correction that waits in the Commit Deck", async () => {
    const { page } = stage.browser;
    await go(`#/conflicts/${encodeURIComponent("link:kestrel-4472:capacity_mbps")}`);
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: "Conflicting truths" }).waitFor();
    const fact = main.getByRole("region", { name: /KST-4472.* · Capacity mbps/ });
    await fact.getByText("The evidence is clear").waitFor();
    await main.getByText("Undecided: a person decides").waitFor();
    await expectAccessible(page);
    await fact.getByRole("button", { name: "Stage the correction" }).click();
    const staged = fact.getByRole("list", { name: /^Staged for/ });
    await staged.getByText("A correction is staged", { exact: false }).waitFor();
    await staged.getByText("A message to the owner is staged", { exact: false }).waitFor();
    await staged.getByRole("link", { name: "Open it" }).first().click();
    await expect.poll(() => page.evaluate(() => location.hash)).toMatch(/^#\/change\//);
    await main.getByText(/capacity mbps/i).first().waitFor();
  });

  it("filters the Pulse with counts and opens an item's drawer", async () => {
    const { page } = stage.browser;
    await go("#/pulse");
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: "Pulse" }).waitFor();
    const stream = await api<{ items: { kind: string; severity: string }[]; needs_a_person: number }>("/pulse?days=14&limit=200");
    const needs = main.getByRole("button", { name: /^Needs a person/ });
    await expect.poll(() => needs.textContent()).toContain(String(stream.needs_a_person));
    await expectAccessible(page);
    await main.getByRole("button", { name: /^Conflicting truths/ }).click();
    const items = main.getByRole("list", { name: "Stream" }).getByRole("listitem");
    await expect.poll(() => items.count()).toBe(stream.items.filter((i) => i.kind === "contradiction").length);
    await items.first().getByRole("button").click();
    const drawer = page.getByRole("dialog");
    await drawer.getByText("Conflicting truths").first().waitFor();
    await drawer.getByRole("link", { name: "Open where it is decided" }).waitFor();
    await expectAccessible(page);
    await drawer.getByRole("link", { name: "Open where it is decided" }).click();
    await expect.poll(() => page.evaluate(() => location.hash)).toMatch(/^#\/conflicts\//);
  });

  it("seals a recognised key that is never shown again, and imports an .env file", async () => {
    const { page } = stage.browser;
    await go("#/keys");
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: "Keys and secrets" }).waitFor();
    await main.getByRole("table", { name: "The organisation's keys" }).waitFor();
    await expectAccessible(page);
    const value = "ghp_" + "Xy9".repeat(10) + "Zz42";
    const key = main.getByLabel("The key");
    expect(await key.getAttribute("autocomplete")).toBe("off");
    await key.fill(value);
    await main.getByLabel("What it is for (optional)").click(); // leaving the key recognises it
    await expect.poll(() => main.getByLabel("Its name").inputValue()).toBe("GITHUB_TOKEN");
    expect(await main.getByLabel("Where it may be sent").inputValue()).toBe("api.github.com");
    await main.getByRole("button", { name: "Keep it sealed" }).click();
    await main.getByText("Kept as GITHUB_TOKEN, for api.github.com. It will not be shown again.").waitFor();
    expect(await key.inputValue()).toBe("");
    await main.getByRole("table", { name: "The organisation's keys" }).getByText("GITHUB_TOKEN").waitFor();
    expect(await page.content()).not.toContain(value.slice(4, 20));
    await main.getByText("…Zz42").waitFor();

    // A typed name is made an environment variable's name.
    await main.getByLabel("Its name").fill("acme-key");
    expect(await main.getByLabel("Its name").inputValue()).toBe("ACME_KEY");

    const env = main.getByLabel(".env");
    expect(await env.getAttribute("spellcheck")).toBe("false");
    await env.fill("# lab\nOPENAI_API_KEY=sk-labvalue0123456789\nbad line\n");
    await main.getByRole("button", { name: "Seal them" }).click();
    await main.getByText("Kept 1; skipped line 3 (not a NAME=value line).").waitFor();
    expect(await env.inputValue()).toBe("");
    expect(await page.content()).not.toContain("labvalue");
    await expectAccessible(page);
  });

  it("formats usage from a fixture", async () => {
    const { page } = stage.browser;
    await page.route("**/api/usage/me", (route) =>
      route.fulfill({
        json: {
          month: { cost_usd: 0.004, budget_usd: 0, left_usd: 0 },
          total: { calls: 1234, input_tokens: 999_500, output_tokens: 9960 },
          days: 30,
          by_day: [{ day: "2026-03-01", cost_usd: 0, tokens: 0 }, { day: "2026-03-02", cost_usd: 0, tokens: 0 }],
          by_task: [{ key: "assistant", cost_usd: 0, calls: 2 }],
        },
      }),
    );
    await go("#/usage");
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: "AI usage" }).waitFor();
    await main.getByText("<$0.01").first().waitFor();
    await main.getByText("Budget reached: the assistant waits until next month, or until the organisation raises it.").waitFor();
    await main.getByText(/Last 30 days: 1\s234 calls · 1\.0M tokens in · 10k out/).waitFor();
    await main.getByText("$0.00 in all").waitFor();
    await main.getByRole("radio", { name: "7 days" }).click();
    await main.getByRole("table", { name: "By person" }).getByText("The Dedurar").waitFor();
    await expectAccessible(page);
    await page.unroute("**/api/usage/me");
  });

  it("searches, starts the graph, opens a thing's side panel and shows the map", async () => {
    const { page } = stage.browser;
    await go("#/graph");
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: "Graph" }).waitFor();
    await main.getByText("Start from what two tools know together").waitFor();
    await expectAccessible(page);
    await main.getByRole("searchbox", { name: "Find something to start from" }).fill("Kyalami tower");
    await main.getByRole("list", { name: "Found" }).getByRole("button", { name: /Kyalami tower/i }).first().click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe("#/graph/site:kyalami-tower");
    const drawing = main.getByRole("figure", { name: "What it reaches, as a graph" });
    await drawing.waitFor();
    await drawing.getByRole("link", { name: "Device kyalami-sector-2" }).click();
    const panel = page.getByRole("dialog", { name: "kyalami-sector-2" });
    await panel.getByText("The tools disagree on Model", { exact: false }).waitFor();
    await panel.getByRole("button", { name: "Start the graph here" }).waitFor();
    await expectAccessible(page);
    await panel.getByRole("button", { name: "Close" }).click();

    await main.getByRole("radio", { name: "Map" }).click();
    const map = main.getByRole("img", { name: "Map of the things with coordinates" });
    await map.waitFor();
    await main.getByText(/^\d+ of \d+ things have coordinates the tools gave/).waitFor();
    await expectAccessible(page);
  });

  it("draws two things on one latitude without a NaN", async () => {
    const { page } = stage.browser;
    const graph = {
      origin: "site:a", truncated: false, tools: ["routers"], known_to: ["routers"], more: [],
      nodes: [{ id: "site:a", kind: "site", name: "A", depth: 0, disputed: false }, { id: "site:b", kind: "site", name: "B", depth: 1, disputed: false }],
      edges: [{ id: "e", source: "site:a", target: "site:b", says: "is fed from", impact: "dependents", declared: true, status: "agreed", sources: ["routers"] }],
      geo: { "site:a": { lat: -26, lon: 28 }, "site:b": { lat: -26, lon: 28.5 } },
    };
    await page.route("**/api/graph/**", (route) => route.fulfill({ json: graph }));
    await go("#/graph/site:a");
    const main = page.getByRole("main");
    await main.getByRole("radio", { name: "Map" }).click();
    const circles = main.getByRole("img", { name: "Map of the things with coordinates" }).locator("circle");
    await expect.poll(() => circles.count()).toBe(2);
    const ys = await circles.evaluateAll((all) => all.map((c) => c.getAttribute("cy")));
    expect(ys).toEqual(["260", "260"]);
    await main.getByText("2 of 2 things have coordinates the tools gave; the rest are in the graph, not placed by a guess.").waitFor();
    await page.unroute("**/api/graph/**");
  });

  it("chooses how models are picked, and a risky choice turns Save into the danger form", async () => {
    const { page } = stage.browser;
    await page.evaluate(() => localStorage.setItem("vostrelane.experience", "engineer"));
    await page.reload();
    await go("#/models");
    const main = page.getByRole("main");
    await main.getByRole("heading", { name: "AI models" }).waitFor();
    await main.getByRole("table", { name: "Providers" }).getByText("in use").first().waitFor();
    await expectAccessible(page);
    await main.getByRole("radio", { name: "Spend less" }).click();
    await expect.poll(async () => (await api<{ settings: { preference: string } }>("/gateway")).settings.preference).toBe("economy");
    await main.getByText("the cheapest model that does each task well enough").waitFor();

    await main.getByRole("button", { name: "Diagnosis" }).click();
    const choose = main.getByRole("region", { name: "Choose for Diagnosis" });
    await choose.getByLabel("Model").selectOption("hosted/lite");
    await choose.getByRole("button", { name: "Save anyway, for everyone" }).waitFor();
    await choose.getByText("risk").waitFor();
    await expectAccessible(page);
    await choose.getByLabel("Model").selectOption("hosted/reasoning");
    await choose.getByRole("button", { name: "Save for everyone" }).click();
    await expect.poll(async () => {
      const tasks = (await api<{ tasks: { task: string; plan: { steps: { route: string }[] } }[] }>("/gateway")).tasks;
      return tasks.find((t) => t.task === "diagnosis")?.plan.steps[0].route;
    }).toBe("hosted/reasoning");
    await page.evaluate(() => localStorage.removeItem("vostrelane.experience"));
  });
});
