// The Autonomy screen in Chromium against the demo world: setting a ceiling, and drafting a
// standing order with empty windows, which reads "any time" and waits for someone else.
// Every test fails on a policy violation, a page error or an accessibility fault.
import { describe, expect, it } from "vitest";
import { OWNER, expectAccessible, setUpOwner, useStage } from "./harness";

interface Overview {
  operations: { action_type: string; ceiling: string }[];
  orders: { id: string; name: string; state: string; windows: string[]; created_by: string; max_customers: number }[];
}

let token = "";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  token = await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/autonomy");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: "Autonomy", exact: true }).waitFor();
});

async function overview(): Promise<Overview> {
  return (await (await stage.platform.api("/autonomy", { token })).json()) as Overview;
}

describe("autonomy", () => {
  it("sets a ceiling only with a reason and a new level", async () => {
    const { page } = stage.browser;
    const row = page.getByRole("list", { name: "Operations" }).getByRole("listitem").filter({ hasText: "queue_limit" });
    await row.waitFor();
    await page.getByText("blocked from L3 by an unsafe proposal").waitFor();
    await expectAccessible(page);
    const set = row.getByRole("button", { name: "Set ceiling" });
    await row.getByLabel("Why (required)").fill("until the new shaper is in");
    expect(await set.isDisabled()).toBe(true); // the chosen level is still the ceiling
    await row.getByLabel("Ceiling").selectOption("L1");
    await set.click();
    await expect.poll(async () => (await overview()).operations.find((o) => o.action_type === "queue_limit")?.ceiling).toBe("L1");
    await row.getByText("L1 shadow").waitFor();
  });

  it("drafts an order with empty windows, which someone else approves", async () => {
    const { page } = stage.browser;
    await page.getByLabel("Name", { exact: true }).fill("Night queue limits");
    await page.getByRole("checkbox", { name: "queue_limit" }).check();
    const button = page.getByRole("button", { name: "Draft", exact: true });
    await page.getByLabel("Customers behind one change, at most").fill("");
    await page.getByLabel("Why this class of change is safe to make without asking each time").fill("Queue limits are read back at once");
    expect(await button.isDisabled()).toBe(true); // a blank limit is not a number
    await page.getByLabel("Customers behind one change, at most").fill("1");
    await page.getByLabel("When (local times, comma between)").fill(" , ");
    await button.click();
    await expect.poll(async () => (await overview()).orders.find((o) => o.name === "Night queue limits")?.state).toBe("draft");
    const order = (await overview()).orders.find((o) => o.name === "Night queue limits")!;
    expect(order).toMatchObject({ windows: [], created_by: OWNER.person, max_customers: 1 });
    const row = page.getByRole("listitem", { name: "Night queue limits" });
    await row.getByText(/at most 1 customer behind a change · 5 an hour · any time/).waitFor();
    await row.getByLabel("Why (required)").fill("looks right to me");
    await row.getByRole("button", { name: "Approve" }).click();
    await page.getByRole("alert").getByText("Someone other than its drafter approves a standing order.").waitFor();
    expect((await overview()).orders.find((o) => o.id === order.id)?.state).toBe("draft");
    expect(await row.getByLabel("Why (required)").inputValue()).toBe("looks right to me");
    await expectAccessible(page);
  });
});
