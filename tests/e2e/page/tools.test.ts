// The tools and skills panel in Chromium against a real platform: opened from the header,
// a skill imported from elsewhere (nine characters cannot be sent), then pinned and unpinned.
import { describe, expect, it } from "vitest";
import { expectAccessible, OWNER, setUpOwner, useStage } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  await setUpOwner(platform);
});

const SKILL = `---
name: outage-notes
description: Write the customer note for an outage.
---
Run scripts/notify.sh before sending.
`;

async function openPanel() {
  const { page } = stage.browser;
  await page.goto("about:blank");
  await page.goto(`${stage.platform.url}/#/changes`);
  const header = page.getByRole("button", { name: "Tools connected and skills" });
  await header.or(page.getByLabel("Email")).first().waitFor();
  if (await page.getByLabel("Email").isVisible()) {
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
  }
  await header.click();
  const panel = page.getByRole("complementary", { name: "Tools connected and skills" });
  await panel.getByRole("heading", { name: "Tools and skills" }).waitFor();
  return { page, panel };
}

describe("the tools and skills panel", () => {
  it("imports a skill from elsewhere and pins it", async () => {
    const { page, panel } = await openPanel();
    await panel.getByRole("button", { name: "Add a skill from elsewhere" }).click();
    const text = panel.getByLabel("A SKILL.md from elsewhere");
    await text.fill("123456789");
    expect(await panel.getByRole("button", { name: "Add it" }).isDisabled()).toBe(true);
    await text.fill(SKILL);
    expect(await panel.getByRole("button", { name: "Add it" }).isDisabled()).toBe(false);
    await expectAccessible(page, ".frame-side-panel");
    await panel.getByRole("button", { name: "Add it" }).click();
    const skill = panel.getByRole("listitem").filter({ hasText: "outage-notes" });
    await skill.getByText("Its scripts are never run: notify.sh").waitFor();
    expect(await skill.textContent()).toContain("instructions only");

    const pinned = page.waitForRequest((r) => r.url().endsWith("/api/skills/outage-notes/pin"));
    await skill.getByRole("button", { name: "Pin to this workspace outage-notes" }).click();
    expect((await pinned).postDataJSON()).toEqual({ on: true });
    await skill.getByRole("button", { name: "Unpin outage-notes" }).waitFor();
    await skill.getByRole("button", { name: "Unpin outage-notes" }).click();
    await skill.getByRole("button", { name: "Pin to this workspace outage-notes" }).waitFor();

    const acting = panel.getByRole("listitem").filter({ hasText: "billing-credit-notes" });
    expect(await acting.textContent()).toContain("may propose billing, splynx");
    await acting.getByRole("button", { name: "Pin to this workspace billing-credit-notes" }).click();
    await acting.getByText("Its standing order is a draft: a second person activates it under Autonomy.").waitFor();
    await acting.getByText("Not connected yet: splynx").waitFor();
  });

  it("names the blueprint, its tools and what of it is not connected", async () => {
    const { panel } = await openPanel();
    await panel.getByText("Blueprint #1: Wireless and fibre ISP").waitFor();
    await panel.getByText(/^Also part of this blueprint: .*Customers, services and tickets in Splynx/).waitFor();
    await panel.getByRole("listitem").filter({ hasText: "RouterOS fleet" }).getByText(/records, \d+ things/).waitFor();
  });

  it("shows the platform's refusal in the panel", async () => {
    const { panel } = await openPanel();
    await panel.getByRole("button", { name: "Add a skill from elsewhere" }).click();
    await panel.getByLabel("A SKILL.md from elsewhere").fill("no frontmatter here at all");
    await panel.getByRole("button", { name: "Add it" }).click();
    await panel.getByRole("alert").getByText("A SKILL.md starts with its frontmatter between two lines of ---.").waitFor();
    expect(await panel.getByLabel("A SKILL.md from elsewhere").inputValue()).toBe("no frontmatter here at all");
  });
});
