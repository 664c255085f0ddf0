// Cases, a work item, the incident desk and the shift briefing in Chromium against a real platform
// with the demo world. Every test fails on a policy violation, a page error or an accessibility fault.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PASSWORD, expectAccessible, useStage, OWNER, setUpOwner } from "./harness";

interface Summary {
  id: string;
  title: string;
  status: string;
  customers: number;
}

let token = "";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  token = await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/cases");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: /^Cases/ }).waitFor();
});

async function get<T>(path: string): Promise<T> {
  return (await (await stage.platform.api(path, { token })).json()) as T;
}

async function incident(words: string): Promise<Summary> {
  const found = (await get<Summary[]>("/console/cases?hours=72")).find((c) => c.title.includes(words));
  if (!found) throw new Error(`no incident ${words}`);
  return found;
}

const fragment = (page: Page) => new URL(page.url()).hash;

describe("cases", () => {
  it("searches once, 250 ms after the last key, and Back after a case does not forward again", async () => {
    const { page } = stage.browser;
    await page.goto(`${stage.platform.url}/#/home`);
    await page.goto(`${stage.platform.url}/#/cases`);
    await page.getByRole("table").waitFor();
    await expectAccessible(page);
    const searches: string[] = [];
    page.on("request", (r) => {
      const url = new URL(r.url());
      if (url.pathname.endsWith("/work/cases") && url.searchParams.has("q")) searches.push(url.searchParams.get("q") ?? "");
    });
    await page.getByLabel("Find by title or by what it is about").pressSequentially("kestrel", { delay: 40 });
    await page.getByRole("link", { name: /^Kestrel circuit KST-4471/ }).waitFor();
    await expect.poll(() => page.getByRole("row").count()).toBe(2);
    expect(searches).toEqual(["kestrel"]);

    await page.getByRole("link", { name: /^Kestrel circuit KST-4471/ }).click();
    await expect.poll(() => fragment(page)).toMatch(/^#\/incidents\//);
    await page.goBack();
    await expect.poll(() => fragment(page)).toBe("#/cases");
  });

  it("answers a work item and the plan is made again", async () => {
    const { page } = stage.browser;
    const items = await get<{ rows: { id: string; title: string }[] }>("/work/cases?state=open&page=1&size=50");
    const item = items.rows.find((r) => r.title === "Give Fourways Logistics a second uplink")!;
    await page.goto(`${stage.platform.url}/#/case/${item.id}`);
    await page.getByRole("heading", { name: "Only you can decide" }).waitFor();
    expect(await page.getByText("Opened", { exact: false }).first().textContent()).toContain("by the worker");
    await expectAccessible(page);
    await page.getByLabel("Your answer, in your words").fill("Through Midrand");
    await page.getByRole("button", { name: "Answer and plan again" }).click();
    await page.getByRole("heading", { name: "What was asked and answered" }).waitFor();
    await page.getByText("Do as asked: Through Midrand").waitFor();
    expect(await fragment(page)).toBe(`#/case/${item.id}`);
  });
});

describe("the incident desk", () => {
  it("moves with j and k and reads every tab", async () => {
    const { page } = stage.browser;
    const kestrel = await incident("Kestrel circuit KST-4471");
    await page.goto(`${stage.platform.url}/#/incidents/${kestrel.id}`);
    await page.getByRole("heading", { name: "Fault path" }).waitFor();
    await page.getByRole("heading", { name: "What the Vivad could not confirm" }).waitFor();
    await expectAccessible(page);
    const rows = page.getByRole("complementary", { name: "Incidents" }).getByRole("link");
    const ids = await rows.evaluateAll((links) => links.map((a) => decodeURIComponent((a as HTMLAnchorElement).hash.split("/")[2])));
    const at = ids.indexOf(kestrel.id);
    await page.locator("body").press("j");
    await expect.poll(() => fragment(page)).toBe(`#/incidents/${ids[at + 1]}`);
    await page.locator("body").press("k");
    await expect.poll(() => fragment(page)).toBe(`#/incidents/${kestrel.id}`);
    await page.getByRole("heading", { name: "Fault path" }).waitFor();

    const tabs = page.getByRole("tablist", { name: "Incident" });
    const expectations: [RegExp, string][] = [
      [/^Timeline/, "Every event"],
      [/^Customers/, "Seen affected only"],
      [/^Review/, "How long each step took"],
      [/^Everything it did/, "Everything the Dedurar did"],
      [/^What was sent/, "What was sent to the models"],
    ];
    for (const [tab, text] of expectations) {
      await tabs.getByRole("tab", { name: tab }).click();
      await page.getByText(text).first().waitFor();
      await expectAccessible(page);
    }
    await page.getByRole("button", { name: /Rank causes/ }).click();
    const sent = page.getByRole("tabpanel");
    await sent.getByText(/\[customer-1\]/).first().waitFor();
    expect(await sent.textContent()).not.toContain("Pretoria East Primary"); // masked as sent

    // The Timeline's hover card sits beside the hovered mark, within the chart.
    await tabs.getByRole("tab", { name: /^Timeline/ }).click();
    const chart = page.getByRole("img", { name: "Events over time" });
    const mark = chart.locator("circle").first();
    await mark.hover();
    const card = page.locator(".chart-card");
    await card.waitFor();
    const [markBox, cardBox, chartBox] = [await mark.boundingBox(), await card.boundingBox(), await chart.boundingBox()];
    const middle = (box: { y: number; height: number }) => box.y + box.height / 2;
    expect(Math.abs(middle(cardBox!) - middle(markBox!))).toBeLessThan(4);
    const beside = cardBox!.x >= markBox!.x + markBox!.width || cardBox!.x + cardBox!.width <= markBox!.x;
    expect(beside).toBe(true);
    expect(cardBox!.x).toBeGreaterThanOrEqual(chartBox!.x);
    expect(cardBox!.x + cardBox!.width).toBeLessThanOrEqual(chartBox!.x + chartBox!.width + 1);
  });

  it("approves an unedited draft without sending its text, and takes a verdict", async () => {
    const { page } = stage.browser;
    const kestrel = await incident("Kestrel circuit KST-4471");
    await page.goto(`${stage.platform.url}/#/incidents/${kestrel.id}`);
    const bodies: unknown[] = [];
    page.on("request", (r) => {
      if (r.method() === "POST" && /\/console\/drafts\/[^/]+\/approve$/.test(new URL(r.url()).pathname)) bodies.push(JSON.parse(r.postData() ?? "{}"));
    });
    await page.getByRole("button", { name: "Review and approve" }).first().click();
    const dialog = page.getByRole("dialog", { name: /^Approve this (customer update|supplier chase)$/ });
    await dialog.getByRole("button", { name: "Approve" }).click();
    await dialog.getByText("Approved and recorded. Not sent: writing to the ticketing tool is switched off.").waitFor();
    expect(bodies).toEqual([{}]);
    await dialog.getByRole("button", { name: "Close" }).click();
    await expect.poll(() => page.getByRole("button", { name: "Review and approve" }).count()).toBe(1);

    await page.getByRole("group", { name: "Was the cause it found right about this?" }).getByRole("button", { name: "Right", exact: true }).click();
    await page.getByText("Thank you: noted against the model that did it.").waitFor();
  });

  it("downloads the review under its file names", async () => {
    const { page } = stage.browser;
    const cullinan = await incident("Cullinan tower lost its fibre feed");
    await page.goto(`${stage.platform.url}/#/incidents/${cullinan.id}?tab=review`);
    await page.getByRole("heading", { name: "Incident review" }).waitFor();
    for (const [button, extension] of [["PDF", "pdf"], ["Markdown", "md"]]) {
      const [file] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: button, exact: true }).click()]);
      expect(file.suggestedFilename()).toBe(`incident-review-${cullinan.id.slice(0, 8)}.${extension}`);
    }
  });
});

describe("the shift briefing", () => {
  it("agrees with the desk", async () => {
    const { page } = stage.browser;
    const kestrel = await incident("Kestrel circuit KST-4471");
    await page.goto(`${stage.platform.url}/#/handover`);
    await page.getByRole("heading", { name: "Shift briefing" }).waitFor();
    const panel = page.locator("section.panel", { has: page.getByRole("link", { name: /Kestrel reports a fibre cut/ }) });
    await panel.waitFor();
    expect(await panel.textContent()).toContain(`${kestrel.customers} customers`);
    expect(await panel.textContent()).toContain("86% confirmed");
    await expectAccessible(page);
  });
});
