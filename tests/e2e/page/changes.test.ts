// The Commit Deck and a change's page in Chromium against a real platform with the demo world:
// the deck's order, a risky change approved only by holding, a rejection with its reason,
// a revert and a close. Every test fails on a policy violation, a page error or an accessibility fault.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { PASSWORD, expectAccessible, useStage, OWNER, setUpOwner } from "./harness";

interface Change {
  change_id: string;
  blast?: { subjects: string[]; reached: { entity_id: string; from_id: string | null }[] };
  status: string;
  says: string[];
  planned_at: string;
  plan_hash: string;
  trail?: { kind: string }[];
}

let token = "";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  token = await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/changes");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: "Commit Deck" }).waitFor();
});

async function changes(): Promise<Change[]> {
  return (await (await stage.platform.api("/inlay/changes", { token })).json()) as Change[];
}

async function change(id: string): Promise<Change> {
  return (await (await stage.platform.api(`/inlay/changes/${id}`, { token })).json()) as Change;
}

async function find(words: string): Promise<Change> {
  const found = (await changes()).find((c) => c.says.join(" ").includes(words));
  if (!found) throw new Error(`no change says ${words}`);
  return found;
}

async function openChange(id: string) {
  const { page } = stage.browser;
  await page.goto(`${stage.platform.url}/#/change/${id}`);
  await page.getByRole("link", { name: "All changes" }).waitFor();
  return page;
}

/** Approve bodies the page sent, as JSON. */
function approvals(page: Page): Record<string, unknown>[] {
  const sent: Record<string, unknown>[] = [];
  page.on("request", (request) => {
    if (request.method() === "POST" && /\/inlay\/changes\/[^/]+\/approve$/.test(new URL(request.url()).pathname))
      sent.push(JSON.parse(request.postData() ?? "{}"));
  });
  return sent;
}

const RANK = ["needs_human", "proposed", "awaiting_approval", "approved", "applying", "verifying", "compensating"];

describe("the Commit Deck", () => {
  it("lists every change, what needs a person first, waiting ones newest first", async () => {
    const { page } = stage.browser;
    const all = await changes();
    const rank = (s: string) => (RANK.includes(s) ? RANK.indexOf(s) : RANK.length);
    const expected = [...all]
      .sort((a, b) => rank(a.status) - rank(b.status) || b.planned_at.localeCompare(a.planned_at))
      .map((c) => c.says.join("; "));
    const rows = page.getByRole("list", { name: "Every change" }).locator(":scope > li");
    await rows.first().waitFor();
    expect(await rows.count()).toBe(all.length);
    expect(await rows.locator(".deck-words").allTextContents()).toEqual(expected);
    expect(await rows.first().textContent()).toContain("Needs a person");
    const status = page.getByRole("list", { name: "How changes run" });
    expect(await status.textContent()).toContain("Changes on");
    expect(await status.textContent()).toMatch(/\d+ of \d+ routers live, the rest draft-only/);
    expect(await page.getByText("approved by automatic").count()).toBeGreaterThan(0);
    await expectAccessible(page);
  });
});

describe("a change's page", () => {
  it("approves a risky router change only when held, with the plan's hash", async () => {
    const risky = await find("Muldersdrift radio down");
    const page = await openChange(risky.change_id);
    const sent = approvals(page);
    await page.getByRole("heading", { name: "Vivad: a change to fix this" }).waitFor();
    expect(await page.getByText("Plan: 0 to add, 1 to change, 0 to remove.").count()).toBe(1);
    await expectAccessible(page);
    await page.getByRole("button", { name: "Approve this change" }).click();
    const dialog = page.getByRole("dialog", { name: "Approve this network change" });
    await dialog.getByLabel("Why (optional)").fill("Field team on site");
    await dialog.getByLabel("Why (optional)").press("Enter");
    const hold = dialog.getByRole("button", { name: "Hold to approve" });
    expect(await hold.getAttribute("title")).toBe("Press and hold to confirm");
    await hold.click();
    await hold.press("Enter");
    await expectAccessible(page);
    expect(sent).toEqual([]);
    expect((await change(risky.change_id)).status).toBe("proposed");

    const box = (await hold.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await dialog.getByRole("button", { name: "Keep holding…" }).waitFor();
    await page.waitForTimeout(1000); // the hold itself: the button fires only after 900 ms held
    await page.mouse.up();
    await dialog.waitFor({ state: "detached" });
    expect(sent).toEqual([{ plan_hash: risky.plan_hash, why: "Field team on site" }]);
    // Approved here, it runs on its own: applied, read back and verified.
    await expect.poll(async () => (await change(risky.change_id)).status, { timeout: 20_000 }).toBe("committed");
    await expect.poll(() => page.getByText("Confirmed").count(), { timeout: 10_000 }).toBe(1);
  });

  it("draws what a change reaches as a graph fitted to the view, each node a link to its entity", async () => {
    let drawn: Change | undefined;
    for (const { change_id } of await changes()) {
      const full = await change(change_id);
      if (full.blast?.reached.some((r) => r.from_id)) {
        drawn = full;
        break;
      }
    }
    if (!drawn?.blast) throw new Error("no change of the demo world reaches anything through a dependency");
    const page = await openChange(drawn.change_id);
    await page.getByText("Show it as a graph").click();
    const graph = page.getByRole("figure", { name: "What it reaches, as a graph" });
    const subject = graph.locator(`a[href="#/thing/${encodeURIComponent(drawn.blast.subjects[0])}"]`);
    await subject.waitFor();
    expect(await subject.textContent()).toMatch(/^Touched /);
    const ids = new Set([...drawn.blast.subjects, ...drawn.blast.reached.map((r) => r.entity_id)]);
    expect(await graph.getByRole("link").count()).toBe(Math.min(ids.size, 40));
    await expect.poll(() => graph.locator(".react-flow__edge").count()).toBeGreaterThan(0);
    // Fitted: the zoom stays within its bounds and every node is in the view.
    const fit = await graph.evaluate((el) => {
      const view = el.getBoundingClientRect();
      const inside = [...el.querySelectorAll("a")].every((a) => {
        const box = a.getBoundingClientRect();
        return box.left >= view.left && box.right <= view.right && box.top >= view.top && box.bottom <= view.bottom;
      });
      const viewport = el.querySelector(".react-flow__viewport") as HTMLElement;
      return { inside, scale: new DOMMatrix(getComputedStyle(viewport).transform).a };
    });
    expect(fit.inside).toBe(true);
    expect(fit.scale).toBeGreaterThanOrEqual(0.2);
    expect(fit.scale).toBeLessThanOrEqual(1.25);
    await expectAccessible(page);
    await subject.click();
    await expect.poll(() => page.evaluate(() => location.hash)).toBe(`#/thing/${encodeURIComponent(drawn.blast!.subjects[0])}`);
  });

  it("rejects with a reason and the unsafe mark", async () => {
    const telnet = await find("Turn off telnet");
    const page = await openChange(telnet.change_id);
    await page.getByRole("button", { name: "Reject" }).click();
    const dialog = page.getByRole("dialog", { name: "Reject this network change" });
    const reject = dialog.getByRole("button", { name: "Reject" });
    expect(await reject.isDisabled()).toBe(true);
    await dialog.getByLabel("Why not (required)").fill("Telnet is how the old UPS reports");
    await dialog.getByRole("checkbox", { name: /It would have been unsafe/ }).check();
    await reject.click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(async () => (await change(telnet.change_id)).status).toBe("rejected");
    await page.getByText("Rejected", { exact: true }).waitFor();
  });

  it("plans a revert of a committed change, and closes one that needs a person", async () => {
    const bfd = await find("Turn on BFD towards Sablewire");
    let page = await openChange(bfd.change_id);
    await page.getByRole("button", { name: "Revert this change" }).click();
    const dialog = page.getByRole("dialog", { name: "Revert this change" });
    await dialog.getByLabel("Why undo it (required)").fill("BFD flaps the session");
    await dialog.getByRole("button", { name: "Plan the revert" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(async () => (await changes()).some((c) => c.says[0]?.startsWith("Put back what this change set"))).toBe(true);

    const stuck = await find("Raise the OSPF cost of the cut KST-4471");
    page = await openChange(stuck.change_id);
    await page.getByText("The platform could not prove what the router holds. Check it, then say what you found.").waitFor();
    await page.getByRole("button", { name: "I have checked the router" }).click();
    const close = page.getByRole("dialog", { name: "Close this change" });
    await close.getByLabel("What you found and did (required)").fill("Cost reads 100 on the router");
    await close.getByRole("button", { name: "Close" }).click();
    await close.waitFor({ state: "detached" });
    await expect.poll(async () => (await change(stuck.change_id)).status).toBe("closed");
    await page.getByText("Closed by a person").first().waitFor();
  });
});
