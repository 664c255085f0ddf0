// The network space and "Your tools" in Chromium against the demo world: a card approves with
// its plan hash, declining needs a reason, a risky card ignores a click and approves after a
// hold, and the simple wording. Every test fails on a policy violation, a page error or an
// accessibility fault.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { OWNER, expectAccessible, setUpOwner, useStage } from "./harness";

interface Decision {
  change_id: string;
  domain: string;
  says: string;
  plan_hash: string;
}

let token = "";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  token = await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/space/network");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: "Decide", exact: true }).waitFor();
});

async function waiting(): Promise<Decision[]> {
  return ((await (await stage.platform.api("/estate", { token })).json()) as { needs_you: Decision[] }).needs_you;
}

async function status(id: string): Promise<string> {
  return ((await (await stage.platform.api(`/inlay/changes/${id}`, { token })).json()) as { status: string }).status;
}

/** The decision bodies the page sends, by change id. */
function decisions(page: Page): Record<string, Record<string, unknown>> {
  const sent: Record<string, Record<string, unknown>> = {};
  page.on("request", (request) => {
    const found = /\/inlay\/changes\/([^/]+)\/(approve|reject)$/.exec(new URL(request.url()).pathname);
    if (request.method() === "POST" && found) sent[`${found[2]}:${found[1]}`] = JSON.parse(request.postData() ?? "{}");
  });
  return sent;
}

const card = (page: Page, says: string) => page.getByRole("article").filter({ hasText: says });

describe("the network space", () => {
  it("approves from a card with the plan hash, and declines only with a reason", async () => {
    const { page } = stage.browser;
    const sent = decisions(page);
    const all = await waiting();
    const channel = all.find((d) => d.says.startsWith("Move Kyalami sector 2"))!;
    const telnet = all.find((d) => d.says.startsWith("Turn off telnet"))!;

    await page.getByRole("list", { name: "Figures" }).getByRole("button", { name: /Open incidents/ }).waitFor();
    await expectAccessible(page);
    await card(page, "Move Kyalami sector 2").getByRole("button", { name: "Approve" }).click();
    await expect.poll(() => status(channel.change_id)).not.toBe("proposed");
    expect(sent[`approve:${channel.change_id}`]).toEqual({ plan_hash: channel.plan_hash, why: "approved from the decision inbox" });
    await card(page, "Move Kyalami sector 2").waitFor({ state: "detached" });

    const refusing = card(page, "Turn off telnet");
    await refusing.getByRole("button", { name: "Not this" }).click();
    const decline = refusing.getByRole("button", { name: "Decline" });
    expect(await decline.isDisabled()).toBe(true);
    await refusing.getByLabel("Why not? (the agents learn from it)").fill("We still manage it over telnet until Friday");
    await decline.click();
    await expect.poll(() => status(telnet.change_id)).toBe("rejected");
    expect(sent[`reject:${telnet.change_id}`]).toEqual({ why: "We still manage it over telnet until Friday" });
  });

  it("approves a risky change only after a hold, never on a click", async () => {
    const { page } = stage.browser;
    const risky = (await waiting()).find((d) => d.says.startsWith("Take the Kyalami – Muldersdrift radio down"))!;
    const hold = card(page, "Take the Kyalami – Muldersdrift radio down").getByRole("button", { name: "Hold to approve" });
    await hold.click();
    await hold.press("Enter");
    expect(await status(risky.change_id)).toBe("proposed");
    await hold.hover();
    await page.mouse.down();
    await expect.poll(() => status(risky.change_id)).not.toBe("proposed");
    await page.mouse.up();
  });

  it("speaks plainly in the simple mode", async () => {
    const { page } = stage.browser;
    await page.evaluate(() => {
      localStorage.setItem("vostrelane.experience", "simple");
      window.dispatchEvent(new Event("vostrelane:experience"));
    });
    await page.getByRole("heading", { name: "Waiting for you", exact: true }).waitFor();
    await page.getByRole("button", { name: /Faults being worked/ }).waitFor();
    await page.getByRole("heading", { name: "What has been happening" }).waitFor();
    expect(await page.getByRole("heading", { name: "The network’s sections" }).count()).toBe(0);
    await expectAccessible(page);
    await page.evaluate(() => {
      localStorage.setItem("vostrelane.experience", "engineer");
      window.dispatchEvent(new Event("vostrelane:experience"));
    });
    await page.getByRole("heading", { name: "Decide", exact: true }).waitFor();
  });
});

describe("your tools", () => {
  it("lists the tools with their write badges and decides a waiting business change", async () => {
    const { page } = stage.browser;
    const sent = decisions(page);
    const credit = (await waiting()).find((d) => d.domain === "business")!;
    await page.goto(stage.platform.url + "/#/space/business");
    await page.getByRole("link", { name: "Connect a tool" }).waitFor();
    const tools = page.locator(".space-tools");
    await tools.getByText("writes by approval").waitFor();
    await tools.getByText("drafts only").first().waitFor();
    await tools.getByText("read only").first().waitFor();
    await expectAccessible(page);
    await card(page, "Credit Fourways Logistics").getByRole("button", { name: "Approve" }).click();
    await expect.poll(() => status(credit.change_id)).not.toBe("proposed");
    expect(sent[`approve:${credit.change_id}`]).toMatchObject({ plan_hash: credit.plan_hash });
  });
});
