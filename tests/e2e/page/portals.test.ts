// Supplier portals in Chromium against a real platform: a repair read in words, refused without
// a reason, then approved; a recipe that fails shows only why.
import { describe, expect, it } from "vitest";
import { expectAccessible, useStage, OWNER, setUpOwner } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  await setUpOwner(platform);
});

describe("supplier portals", () => {
  it("approves a repair with a reason and shows the recipe that failed", async () => {
    const { page } = stage.browser;
    await page.goto(`${stage.platform.url}/#/portals`);
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.getByRole("heading", { name: "Supplier portals", level: 1 }).waitFor();

    const highmast = page.getByRole("region", { name: "Highmast Towers fault portal" });
    await highmast.getByText("1 waiting").waitFor();
    await highmast.getByText("Recipe “highmast-faults”, version 3 in use · log fault, check status").waitFor();
    const waiting = highmast.getByRole("article", { name: "Version 4" });
    expect(await waiting.textContent()).toContain(
      "To log a fault (log_fault), the agent used a button called “Report a fault” or test id “fault-submit”, which is no longer on their page. Proposed: a button called “Log a fault”.",
    );
    await page.getByText("The recipe could not be read: step 4 names a page the recipe does not define.").waitFor();
    await expectAccessible(page);

    await waiting.getByRole("button", { name: "Approve" }).click();
    await waiting.getByRole("alert").getByText("Give a reason of at least 3 characters.").waitFor();
    await waiting.getByLabel("Your reason").fill("matches the new form on their portal");
    await waiting.getByRole("button", { name: "Approve" }).click();
    await highmast.getByText("Working").waitFor();
    await highmast.getByText("Recipe “highmast-faults”, version 4 in use · log fault, check status").waitFor();
    await highmast.getByText(/Repair approved · log a fault · Thandi Mokoena: matches the new form on their portal/).waitFor();
    expect(await highmast.getByRole("article").count()).toBe(0);
  });
});
