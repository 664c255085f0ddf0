// Connections in Chromium against a real platform: a MikroTik connected with two
// router lines, a webhook whose shown address and token take a real post, an
// app's tool decided, and the return from an app's sign-in.
import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { expectAccessible, PASSWORD, useStage, OWNER, setUpOwner } from "./harness";

let token = "";

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform }) => {
  token = await setUpOwner(platform);
});

async function open(fragment: string): Promise<Page> {
  const { page } = stage.browser;
  // A fresh document each time, so no screen state carries over from the test before.
  await page.goto("about:blank");
  await page.goto(`${stage.platform.url}/${fragment}`);
  const screen = page.getByRole("heading", { name: "Connections", level: 1 });
  await screen.or(page.getByLabel("Email")).first().waitFor();
  if (await page.getByLabel("Email").isVisible()) {
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
  }
  await page.getByRole("heading", { name: "Connections", level: 1 }).waitFor();
  return page;
}

async function sources(): Promise<{ id: string; records: number; config: Record<string, unknown> }[]> {
  return (await (await stage.platform.api("/sources", { token })).json()) as never;
}

async function startConnecting(page: Page, card: string) {
  await page.getByRole("tab", { name: /^Connect something/ }).click();
  await page.getByRole("button", { name: new RegExp(`^${card}`) }).click();
}

describe("connections", () => {
  it("connects MikroTik routers from two router lines", async () => {
    const page = await open("#/connections");
    await page.getByRole("tab", { name: /^Connected/ }).waitFor();
    await expectAccessible(page);
    await startConnecting(page, "MikroTik routers");
    await page.getByText("/user group add name=vostrelane-read policy=read,api,rest-api,!write,!policy,!sensitive").waitFor();
    await page.getByLabel("A name for it here").fill("MDR-Routers");
    expect(await page.getByLabel("A name for it here").inputValue()).toBe("mdr-routers");
    await page.getByLabel("Routers", { exact: true }).fill("10.255.1.1 mdr-pop-r1\n\n  10.255.1.2  \n");
    await page.getByLabel("Read-only user").fill("vostrelane");
    await page.getByLabel("Password").fill("a long random password");
    await page.getByLabel("Why (recorded with your name)").fill("read the Midrand routers");
    await expectAccessible(page);
    await page.getByRole("button", { name: "Connect", exact: true }).click();
    await page.getByText("mdr-routers is connected. It is read on the next sync.").waitFor();
    const added = (await sources()).find((s) => s.id === "mdr-routers");
    expect(added?.config.targets).toEqual([{ address: "10.255.1.1", label: "mdr-pop-r1" }, { address: "10.255.1.2" }]);
    expect(JSON.stringify(await sources())).not.toContain("a long random password");
  });

  it("refuses a router at the cloud's metadata address with the reason", async () => {
    const page = await open("#/connections");
    await startConnecting(page, "MikroTik routers");
    await page.getByLabel("A name for it here").fill("metadata");
    await page.getByLabel("Routers", { exact: true }).fill("169.254.169.254");
    await page.getByLabel("Why (recorded with your name)").fill("should not pass");
    await page.getByRole("button", { name: "Connect", exact: true }).click();
    await page.getByRole("alert").getByText("169.254.169.254 is a link-local address (where clouds serve instance metadata)").waitFor();
    // The form keeps what was typed.
    expect(await page.getByRole("region", { name: "Connect MikroTik routers" }).locator("textarea").inputValue()).toBe("169.254.169.254");
  });

  it("shows a webhook's address and token once, and a post to them makes it Receiving", async () => {
    const page = await open("#/connections");
    await startConnecting(page, "Anything that can send JSON");
    await page.getByText("Nothing to fill in: connecting gives you an address and a token to put in your tool.").waitFor();
    await page.getByLabel("A name for it here").fill("probe-hook");
    await page.getByLabel("Why (recorded with your name)").fill("alerts from the probe");
    await page.getByRole("button", { name: "Connect", exact: true }).click();
    const address = (await page.getByLabel("Webhook address").textContent()) ?? "";
    const bearer = (await page.getByLabel("Bearer token").textContent()) ?? "";
    expect(address).toBe(`${stage.platform.url}/api/sources/probe-hook/webhook`);
    expect(bearer).toMatch(/^[0-9a-f]{48}$/);
    const posted = await fetch(address, { method: "POST", headers: { Authorization: `Bearer ${bearer}`, "Content-Type": "application/json" }, body: JSON.stringify({ alert: "probe down" }) });
    expect(await posted.json()).toEqual({ received: 1, removed: 0 });
    await page.getByRole("button", { name: "Done" }).click();
    await page.reload();
    await page.getByRole("tab", { name: /^Connected/ }).click();
    await page.getByLabel("Find a connection").fill("probe");
    const row = page.getByRole("row").filter({ hasText: "probe-hook" });
    await expect.poll(() => row.textContent()).toContain("Receiving");
    expect(await page.evaluate(() => JSON.stringify(sessionStorage) + JSON.stringify(localStorage))).not.toContain(bearer);
  });

  it("decides how an app's tool may be used", async () => {
    const page = await open("#/connections");
    await page.getByRole("tab", { name: "Apps (MCP)" }).click();
    await page.getByRole("button", { name: "Service desk" }).click();
    await page.getByLabel("How get_ticket may be used").selectOption("R0");
    await page.getByRole("button", { name: "Decide get_ticket" }).click();
    const decided = async () => {
      const answer = (await (await stage.platform.api("/connectors/mcp/servicedesk/tools", { token })).json()) as { tool: string; class: string }[];
      return answer.find((t) => t.tool === "get_ticket")?.class;
    };
    await expect.poll(decided).toBe("R0");
    const row = page.getByRole("region", { name: "Tools of servicedesk" }).getByRole("listitem").filter({ hasText: "Reads one ticket." });
    await expect.poll(() => row.textContent()).not.toContain("not usable");
    await expectAccessible(page);
  });

  it("comes back from an app's sign-in with its name and a clean address", async () => {
    const page = await open("#/connections?connected=servicedesk");
    await page.getByText("Signed in to servicedesk").waitFor();
    expect(page.url()).not.toContain("connected=");
    await open(`#/connections?connected=unknown-app&problem=${encodeURIComponent("<b>denied</b>")}`);
    await page.getByText("<b>denied</b>").waitFor();
    expect(await page.getByText("Signed in to unknown-app").count()).toBe(0);
  });

  it("drafts a definition, tries it on its own page and approves it", async () => {
    const page = await open("#/connections");
    await page.getByRole("tab", { name: /^Definitions/ }).click();
    await page.getByRole("button", { name: "Describe your tool" }).click();
    await page.getByLabel("The tool’s name").fill("Wazuh Manager");
    await page.getByLabel("What you want read from it").fill("its agents");
    await page.getByLabel("It belongs with").selectOption("security");
    await page.getByLabel("Its API documentation").fill("Base: https://10.20.0.9:55000\nGET /agents lists the agents.");
    await expectAccessible(page);
    await page.getByRole("button", { name: "Draft the definition" }).click();
    await page.getByText("It is version 1 of wazuh-manager, proposed. It reads nothing yet. Next, try it against your tool.").waitFor();
    await page.getByRole("button", { name: "Try it against the tool" }).click();

    const definition = page.getByRole("region", { name: "Wazuh Manager" });
    await definition.getByText("Version 1 · not yet approved: this is a trial").waitFor();
    await definition.getByText("/agents", { exact: true }).waitFor();
    await definition.getByText("agents: assets, known by name").waitFor();
    await definition.getByLabel("Why (recorded with your name)").fill("see what it holds");
    await definition.getByRole("button", { name: "Try it against the tool" }).click();
    await definition.getByText("The connection: 10.20.0.9 answered").waitFor();
    const approval = definition.getByRole("group", { name: "Approve version 1?" });
    await approval.getByLabel("Why").fill("it reads only the agents");
    await approval.getByRole("button", { name: "Approve" }).click();
    await definition.getByText("Approved: it reads through this version from the next sync.").waitFor();
    await expectAccessible(page);
    const adapters = (await (await stage.platform.api("/adapters", { token })).json()) as { id: string; in_force: number | null }[];
    expect(adapters.find((a) => a.id === "wazuh-manager")?.in_force).toBe(1);
  });

  it("shows a version's JSON, proposes an edit of it and puts an earlier version back", async () => {
    const page = await open("#/connections");
    await page.getByRole("tab", { name: /^Definitions/ }).click();
    await page.getByText("Zabbix", { exact: true }).click();
    const proposed = page.getByRole("listitem", { name: "Version 2" }).filter({ hasText: "reads hosts too" });
    await proposed.getByRole("button", { name: "Its JSON" }).click();
    await proposed.getByText('"id": "zabbix"').waitFor();
    await proposed.getByRole("button", { name: "Edit as JSON" }).click();
    const editor = proposed.getByLabel("The definition as JSON");
    await editor.fill("{ not json");
    await proposed.getByRole("button", { name: "Propose as a new version" }).click();
    await proposed.getByText("That is not JSON.").waitFor();
    const { definition: edited } = (await (await stage.platform.api("/adapters/zabbix/versions/2", { token })).json()) as { definition: object };
    await editor.fill(JSON.stringify({ ...edited, name: "Zabbix (hosts and problems)" }, null, 2));
    await proposed.getByRole("button", { name: "Propose as a new version" }).click();
    await proposed.getByText("Proposed as version 3 of zabbix.").waitFor();

    // Approve version 2, then put version 1 back.
    const approval = proposed.getByRole("group", { name: "Approve version 2?" });
    await approval.getByLabel("Why").fill("hosts are wanted");
    await approval.getByRole("button", { name: "Approve" }).click();
    await proposed.getByText("Approved: it reads through this version from the next sync.").waitFor();
    const first = page.getByRole("listitem", { name: "Version 1" }).filter({ hasText: "first version" }).first();
    await expect.poll(() => first.getByRole("button", { name: "Put this version back" }).count()).toBe(1);
    await first.getByRole("button", { name: "Put this version back" }).click();
    await first.getByLabel("Why (recorded with your name)").fill("version 2 reads too much");
    await first.getByRole("button", { name: "Put it back" }).click();
    await first.getByText("Put back: version 1 is in force again.").waitFor();
    await expectAccessible(page);
    const adapters = (await (await stage.platform.api("/adapters", { token })).json()) as { id: string; in_force: number | null }[];
    expect(adapters.find((a) => a.id === "zabbix")?.in_force).toBe(1);
  });

  it("opens a connection's drawer from its address, and the cloud card opens the cloud's accounts", async () => {
    const { page } = stage.browser;
    await page.goto("about:blank");
    await page.goto(`${stage.platform.url}/#/connections/alerts-hook`);
    const drawer = page.getByRole("dialog", { name: "Alert webhook" });
    await drawer.getByText("Point your tool at this address").waitFor();
    await expectAccessible(page);
    await page.keyboard.press("Escape");
    await expect.poll(() => page.url()).toMatch(/#\/connections$/);
    await startConnecting(page, "An AWS or Azure account");
    await expect.poll(() => page.url()).toContain("#/space/cloud/accounts");
  });

  it("shows its tabs as a segmented choice in a narrow window", async () => {
    const { page } = stage.browser;
    await page.setViewportSize({ width: 600, height: 900 });
    try {
      await open("#/connections");
      await page.getByRole("radio", { name: "Apps (MCP)" }).click();
      await page.getByText("Connected apps").first().waitFor();
      expect(await page.getByRole("tablist", { name: "Connections" }).count()).toBe(0);
      await expectAccessible(page);
    } finally {
      await page.setViewportSize({ width: 1200, height: 900 });
    }
  });
});
