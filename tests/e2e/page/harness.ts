// The end-to-end harness: a real platform process on a free loopback port,
// Debian's Chromium with a fresh profile that fails a test on any
// content-policy violation or page error, and axe-core's accessibility check.
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import AxeBuilder from "@axe-core/playwright";
import { chromium, type BrowserContext, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, expect } from "vitest";

const REPO = resolve(__dirname, "../../..");
const PYTHON = join(REPO, ".venv/bin/python");
const PLATFORM = join(REPO, "platform");
const UI_DIST = join(REPO, "console/ui/dist");

const CHROMIUM_FLAGS = [
  "--headless=new",
  "--no-sandbox",
  "--disable-gpu",
  // WebGL for the network scene, drawn in software.
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export const PASSWORD = "correct horse battery staple";

/** The first account of a fresh platform, as the screens' tests make it. */
export const OWNER = { email: "owner@isp.example", person: "Thandi Mokoena", password: PASSWORD };

/** Makes the owner's account and signs it in through the API; answers the session token. */
export async function setUpOwner(platform: Platform): Promise<string> {
  expect((await platform.api("/auth/setup", { body: OWNER })).status).toBe(201);
  const signedIn = await platform.api("/auth/sign-in", { body: { username: OWNER.email, password: OWNER.password, surface: "web" } });
  return ((await signedIn.json()) as { token: string }).token;
}

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => done(typeof address === "object" && address ? address.port : 0));
    });
  });
}

export interface Platform {
  /** The page's address, as a person types it. */
  url: string;
  port: number;
  dataDir: string;
  cli(args: string[], input?: string): string;
  /** Calls the platform's API directly, outside the browser. */
  api(path: string, init?: { method?: string; body?: unknown; token?: string }): Promise<Response>;
  stop(): Promise<void>;
}

export async function startPlatform(env: Record<string, string> = {}): Promise<Platform> {
  const port = await freePort();
  const dataDir = mkdtempSync(join(tmpdir(), "vostrelane-e2e-"));
  const processEnv = {
    ...process.env,
    VOSTRELANE_DATA_DIR: dataDir,
    VOSTRELANE_UI_DIR: UI_DIST,
    PYTHONUTF8: "1",
    PYTHONDONTWRITEBYTECODE: "1",
    ...env,
  };
  const child: ChildProcess = spawn(PYTHON, ["-m", "app.cli", "local", "--port", String(port)], {
    cwd: PLATFORM,
    env: processEnv,
    stdio: "ignore",
  });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 30_000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`the platform ended with ${child.exitCode}`);
    try {
      if ((await fetch(`${base}/api/health`)).status === 200) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) {
      child.kill(); // not left running behind a failed file
      throw new Error("the platform did not become healthy");
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return {
    url: `http://localhost:${port}`,
    port,
    dataDir,
    cli: (args, input) =>
      execFileSync(PYTHON, ["-m", "app.cli", ...args], { cwd: PLATFORM, env: processEnv, input, encoding: "utf8" }).trim(),
    api: (path, init = {}) =>
      fetch(`${base}/api${path}`, {
        method: init.method ?? (init.body === undefined ? "GET" : "POST"),
        headers: { "Content-Type": "application/json", ...(init.token ? { Authorization: `Bearer ${init.token}` } : {}) },
        body: init.body === undefined ? undefined : JSON.stringify(init.body),
      }),
    stop: async () => {
      if (child.exitCode === null) {
        const ended = new Promise((r) => child.once("exit", r));
        child.kill("SIGTERM");
        await ended;
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

export interface Browser {
  context: BrowserContext;
  page: Page;
  /** Content-policy violations and page errors seen so far. */
  problems: string[];
  close(): Promise<void>;
}

export async function openBrowser(): Promise<Browser> {
  const profile = mkdtempSync(join(tmpdir(), "vostrelane-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: false, // the flags below carry --headless=new
    args: CHROMIUM_FLAGS,
    viewport: { width: 1200, height: 900 },
  });
  const problems: string[] = [];
  const watch = (page: Page) => {
    page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    page.on("console", (message) => {
      if (/Content Security Policy|Content-Security-Policy/i.test(message.text())) problems.push(`policy: ${message.text()}`);
    });
  };
  context.on("page", watch);
  await context.addInitScript(() => {
    document.addEventListener("securitypolicyviolation", (event) => {
      console.error(`Content Security Policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  const page = context.pages()[0] ?? (await context.newPage());
  watch(page);
  return {
    context,
    page,
    problems,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Fails on any serious or critical accessibility violation of what the page shows now. */
export async function expectAccessible(page: Page, include?: string): Promise<void> {
  let builder = new AxeBuilder({ page });
  if (include) builder = builder.include(include);
  const { violations } = await builder.analyze();
  const grave = violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`);
  expect(grave).toEqual([]);
}

/** The session token the page keeps in its session storage. */
export async function pageToken(page: Page): Promise<string> {
  return page.evaluate(() => JSON.parse(sessionStorage.getItem("vostrelane.session") ?? "{}").token as string);
}

export interface Stage {
  platform: Platform;
  browser: Browser;
}

/** One platform and one browser for a test file; every test fails on a policy violation or page error. */
export function useStage(env: Record<string, string> = {}, prepare?: (stage: Stage) => Promise<void>): Stage {
  const stage = {} as Stage;
  beforeAll(async () => {
    stage.platform = await startPlatform(env);
    stage.browser = await openBrowser();
    await prepare?.(stage);
  });
  afterAll(async () => {
    await stage.browser?.close();
    await stage.platform?.stop();
  });
  afterEach(() => {
    expect(stage.browser.problems).toEqual([]);
  });
  return stage;
}
