// The map in 3D in Chromium (WebGL in software) against a real platform with the demo world:
// the models, a drawn canvas, walking into a site and back, focusing an incident, and a
// snapshot whose sites hang from each other in a ring.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { expectAccessible, useStage, OWNER, setUpOwner } from "./harness";

const MODELS = ["core_router", "router_rack", "router_desktop", "switch", "ups", "ptp_radio", "sector_ap", "cpe", "rack", "pop_cabinet", "tower", "data_centre", "house"];
const SHOTS = join(__dirname, "../../../console/ui/test-results");

const stage = useStage({ VOSTRELANE_AUTH_PASSKEYS: "0" }, async ({ platform, browser }) => {
  await setUpOwner(platform);
  const { page } = browser;
  await page.goto(platform.url + "/#/network");
  await page.getByLabel("Email").fill(OWNER.email);
  await page.getByLabel("Password").fill(OWNER.password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await page.getByRole("heading", { name: "The network as it stands" }).waitFor();
});

const fragment = (page: Page) => new URL(page.url()).hash;
const heading = (page: Page) => page.locator(".map-head h1").textContent();

/** Whether the WebGL canvas holds pixels of more than a few colours (a blank one holds one). */
function drawn(page: Page): Promise<boolean> {
  return page.evaluate(() => {
    const source = document.querySelector("canvas");
    if (!source || !source.width || !source.height) return false;
    const copy = document.createElement("canvas");
    [copy.width, copy.height] = [source.width, source.height];
    const context = copy.getContext("2d");
    if (!context) return false;
    context.drawImage(source, 0, 0);
    const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
    const seen = new Set<number>();
    for (let i = 0; i < pixels.length && seen.size < 16; i += 4 * 97) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size >= 8;
  });
}

// WebGL in software on a shared machine draws a few frames a second: the clicks below go
// straight to their buttons rather than wait for the page to hold still.
/** Keeps what the canvas shows as a PNG file (a page screenshot waits for frames a busy machine may not draw). */
async function keepPicture(page: Page, path: string): Promise<void> {
  const url = await page.evaluate(() => document.querySelector("canvas")?.toDataURL("image/png") ?? "");
  writeFileSync(path, Buffer.from(url.replace(/^data:image\/png;base64,/, ""), "base64"));
}

describe("map in 3D", { timeout: 180_000 }, () => {
  it("serves the 13 models as glTF binaries", async () => {
    for (const name of MODELS) {
      const r = await fetch(`${stage.platform.url}/models/${name}.glb`);
      expect([name, r.status, r.headers.get("content-type")]).toEqual([name, 200, "model/gltf-binary"]);
    }
  });

  it("draws the network on a WebGL canvas, with counters, and is accessible", async () => {
    const { page } = stage.browser;
    // The first frames wait for the 13 models and the engine's start.
    await page.locator("canvas").waitFor({ timeout: 120_000 });
    await page.getByRole("button", { name: /^Isando core data centre/ }).waitFor({ timeout: 60_000 });
    await expect.poll(() => drawn(page), { timeout: 20_000 }).toBe(true);
    mkdirSync(SHOTS, { recursive: true });
    await keepPicture(page, join(SHOTS, "map-network.png"));
    expect(await page.locator(".map-counters").textContent()).toContain("Down · 1 cut link");
    await expectAccessible(page, ".map");
  });

  it("opens a site's part, a site of that part, and steps back twice with Escape", async () => {
    const { page } = stage.browser;
    // The light theme draws without bloom: cheaper frames for the walk.
    await page.evaluate(() => localStorage.setItem("vostrelane.theme", "light"));
    await page.reload();
    await page.getByRole("button", { name: /^Midrand PoP/ }).waitFor();
    await page.getByRole("button", { name: /^Midrand PoP/ }).dispatchEvent("click");
    await expect.poll(() => heading(page)).toBe("Around Midrand PoP");
    await page.getByRole("region", { name: "Sites in this part" }).getByRole("button", { name: /^Kyalami tower/ }).waitFor();
    await page.getByRole("button", { name: /^Kyalami tower/ }).first().dispatchEvent("click");
    await expect.poll(() => heading(page)).toBe("Kyalami tower");
    await page.getByRole("region", { name: "Equipment here" }).getByRole("button", { name: /kyalami-sector-2/ }).dispatchEvent("click");
    await expect.poll(() => heading(page)).toBe("MikroTik mANTBox 52 15s");
    await page.getByRole("region", { name: "The selected node" }).getByText("Sector antenna").waitFor();
    await page.keyboard.press("Escape");
    await expect.poll(() => heading(page)).toBe("Kyalami tower");
    await page.keyboard.press("Escape");
    await expect.poll(() => heading(page)).toBe("Around Midrand PoP");
    await page.keyboard.press("Escape");
    await expect.poll(() => heading(page)).toBe("The network as it stands");
  });

  it("focuses an incident and clears the focus", async () => {
    const { page } = stage.browser;
    const panel = page.getByRole("region", { name: "Focus on an incident" });
    await panel.getByRole("button", { name: /Kestrel circuit KST-4471/ }).dispatchEvent("click");
    await expect.poll(() => fragment(page)).toMatch(/^#\/network\?focus=/);
    await panel.getByRole("link", { name: "Open the incident" }).waitFor();
    await panel.getByRole("button", { name: "Clear focus" }).dispatchEvent("click");
    await expect.poll(() => fragment(page)).toBe("#/network");
  });

  it("places a snapshot whose sites hang from each other in a ring", async () => {
    const { page } = stage.browser;
    const device = (id: string, site: string, parent: string) => ({
      id, kind: "router", name: id, site, parent, state: "up", case: null, customers: [],
      device: { class: "router", vendor: "MikroTik", model: "CCR2004", label: "Edge router" },
    });
    const ring = {
      nodes: [device("a", "Ring A", "c"), device("b", "Ring B", "a"), device("c", "Ring C", "b")],
      sites: [{ id: "a", name: "Ring A", kind: "pop" }, { id: "b", name: "Ring B", kind: "pop" }, { id: "c", name: "Ring C", kind: "tower" }],
      links: [], cases: [],
    };
    await page.route("**/api/console/network", (route) => route.fulfill({ json: ring }));
    await page.reload();
    for (const name of ["Ring A", "Ring B", "Ring C"]) await page.getByRole("button", { name: new RegExp(`^${name}`) }).waitFor();
    await expect.poll(() => drawn(page), { timeout: 20_000 }).toBe(true);
    await page.unroute("**/api/console/network");
  });
});
