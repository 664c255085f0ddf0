// What the frame's end-to-end tests stand on: a real platform serving the page build on
// loopback, Debian's Chromium through playwright-core, and a watch for policy violations.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium, type BrowserContext, type Page } from "playwright-core";

const REPO = resolve(__dirname, "../../..");
const PYTHON = join(REPO, ".venv/bin/python");
const CHROMIUM = process.env.CHROMIUM ?? "/usr/bin/chromium";

export const LAUNCH_ARGS = [
  "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address() as { port: number };
      server.close(() => done(port));
    });
  });
}

export type Platform = { url: string; dataDir: string; stop: () => Promise<void>; sql: (statement: string, ...params: string[]) => void };

/** Starts the platform as the console does, on a fresh data folder, serving console/ui/dist. */
export async function startPlatform(env: Record<string, string> = {}): Promise<Platform> {
  const port = await freePort();
  const dataDir = mkdtempSync(join(tmpdir(), "vostrelane-frame-"));
  const child: ChildProcess = spawn(PYTHON, ["-m", "app.cli", "local", "--port", String(port)], {
    cwd: join(REPO, "platform"),
    env: { ...process.env, VOSTRELANE_DATA_DIR: join(dataDir, "data"), VOSTRELANE_UI_DIR: join(REPO, "console/ui/dist"), PYTHONDONTWRITEBYTECODE: "1", ...env },
    stdio: "ignore",
  });
  const url = `http://localhost:${port}`;
  for (let tries = 0; ; tries++) {
    try {
      const r = await fetch(`http://127.0.0.1:${port}/api/health`);
      if (r.ok) break;
    } catch {
      // not listening yet
    }
    if (tries > 300 || child.exitCode !== null) throw new Error("the platform did not become healthy");
    await new Promise((r) => setTimeout(r, 100));
  }
  const database = join(dataDir, "data", "platform.sqlite3");
  return {
    url,
    dataDir,
    // Writes straight into the platform's database, as another process of the platform would.
    sql(statement, ...params) {
      const script = "import sqlite3, sys\nc = sqlite3.connect(sys.argv[1], isolation_level=None)\nc.execute(sys.argv[2], sys.argv[3:])\n";
      const run = spawnSync(PYTHON, ["-c", script, database, statement, ...params], { encoding: "utf8" });
      if (run.status !== 0) throw new Error(run.stderr);
    },
    async stop() {
      child.kill();
      await new Promise((r) => (child.exitCode !== null ? r(null) : child.once("exit", r)));
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

export type Session = { context: BrowserContext; page: Page; faults: string[]; close: () => Promise<void> };

/** A fresh browser whose page records content-policy violations and page errors. */
export async function openBrowser(url: string, setup?: (context: BrowserContext) => Promise<void>): Promise<Session> {
  const userDataDir = mkdtempSync(join(tmpdir(), "vostrelane-chromium-"));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM, args: LAUNCH_ARGS, viewport: { width: 1480, height: 920 },
  });
  await setup?.(context);
  const page = context.pages()[0] ?? (await context.newPage());
  const faults: string[] = [];
  page.on("pageerror", (error) => faults.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (/Content[- ]Security[- ]Policy|Refused to (load|execute|apply|connect)/i.test(message.text())) faults.push(message.text());
  });
  await page.goto(url);
  return {
    context,
    page,
    faults,
    async close() {
      await context.close();
      rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

export async function api<T>(platform: Platform, path: string, token?: string): Promise<T> {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  const r = await fetch(platform.url.replace("localhost", "127.0.0.1") + "/api" + path, { headers });
  if (!r.ok) throw new Error(`${path}: ${r.status}`);
  return (await r.json()) as T;
}
