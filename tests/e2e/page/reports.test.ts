// The service report in Chromium against the demo world: the period changes the report and its
// downloads, a customer applies only with "Show", and the 7-day PDF downloads under its name.
// Every test fails on a policy violation, a page error or an accessibility fault.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { OWNER, expectAccessible, setUpOwner, useStage } from "./harness";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/service");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: "Service report" }).waitFor();
});

describe("the service report", () => {
  it("downloads the 7-day report shown, not what is typed but not applied", async () => {
    const { page } = stage.browser;
    await page.getByRole("table", { name: "Customers" }).waitFor();
    await page.getByText("credit may apply").first().waitFor();
    await expectAccessible(page);
    const asked: string[] = [];
    page.on("request", (r) => asked.push(new URL(r.url()).pathname + new URL(r.url()).search));
    await page.getByRole("radio", { name: "7 days" }).click();
    await expect.poll(() => asked.some((a) => a === "/api/console/sla?days=7")).toBe(true);
    await page.getByLabel("One customer (optional)").fill("nobody typed this in");
    const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "PDF" }).click()]);
    expect(download.suggestedFilename()).toBe("service-report-7d.pdf");
    expect(readFileSync((await download.path())!).subarray(0, 5).toString()).toBe("%PDF-");
    expect(asked).toContain("/api/console/sla.pdf?days=7");

    await page.getByLabel("One customer (optional)").fill(" cullinan ");
    await page.getByRole("button", { name: "Show" }).click();
    await expect.poll(() => asked.includes("/api/console/sla?days=7&customer=cullinan")).toBe(true);
    await page.getByRole("cell", { name: "Cullinan Mine Office" }).waitFor();
    await expect.poll(() => page.getByRole("table", { name: "Customers" }).getByRole("row").count()).toBe(3);
  });
});
