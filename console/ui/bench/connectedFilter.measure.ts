// Typing into the Connected tab's find bar over 1,000 connections in Chromium, against
// a real platform: from each keystroke to the next painted frame. The peer is the same
// keystroke into a bare input on the same page, which nothing listens to.
import { spawnSync } from "node:child_process";
import { join } from "node:path";
import { it } from "vitest";
import { OWNER, openBrowser, setUpOwner, startPlatform } from "../../../tests/e2e/page/harness";

const FILL = `
import sqlite3, sys, json
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("BEGIN")
for i in range(1000):
    c.execute("INSERT INTO sources (name, label, kind, attached_at, config) VALUES (?, ?, ?, ?, ?)",
              (f"bench-{i:04d}", f"Bench {['midrand', 'kyalami', 'sandton'][i % 3]} {i}",
               ["routeros", "snmp", "webhook"][i % 3], "2026-12-01T00:00:00Z", "{}"))
c.execute("COMMIT")
`;

const TYPED = ["k", "ky", "kya", "kyal", "kyala", "kyalam", "kyalami", "kyalam", "kyala", "", "ben", "bench 9", ""];

it("filters 1,000 connections a keystroke at a time", async () => {
  const platform = await startPlatform({ VOSTRELANE_AUTH_PASSKEYS: "0" });
  const browser = await openBrowser();
  try {
    await setUpOwner(platform);
    const filled = spawnSync(join(__dirname, "../../../.venv/bin/python"), ["-c", FILL, join(platform.dataDir, "platform.sqlite3")]);
    if (filled.status !== 0) throw new Error(String(filled.stderr));
    const { page } = browser;
    await page.goto(`${platform.url}/#/connections`);
    await page.getByLabel("Email").fill(OWNER.email);
    await page.getByLabel("Password").fill(OWNER.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.getByText(/^1–100 of 1,?0\d\d$/).waitFor();
    const times = await page.evaluate(async (typed: string[]) => {
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      const painted = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      const scripted: number[] = [];
      const type = async (input: HTMLInputElement, value: string) => {
        const began = performance.now();
        setValue.call(input, value);
        input.dispatchEvent(new Event("input", { bubbles: true }));
        await Promise.resolve(); // React has rendered and committed the keystroke's rows by now
        scripted.push(performance.now() - began);
        await painted();
        return performance.now() - began;
      };
      const find = document.querySelector<HTMLInputElement>('input[aria-label="Find a connection"]')!;
      const bare = document.body.appendChild(document.createElement("input"));
      const ours: number[] = [];
      const peer: number[] = [];
      for (let round = 0; round < 4; round++) {
        for (const value of typed) {
          ours.push(await type(find, value));
          peer.push(await type(bare, value));
        }
      }
      bare.remove();
      return { ours, peer, script: scripted.filter((_, n) => n % 2 === 0) };
    }, TYPED);
    const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const slowest = Math.max(...times.ours);
    console.log(`RESULT script (filter, render, commit) median ${median(times.script).toFixed(1)} ms, slowest ${Math.max(...times.script).toFixed(1)} ms`);
    console.log(`RESULT keystroke to painted frame: median ${median(times.ours).toFixed(1)} ms, slowest ${slowest.toFixed(1)} ms ` +
      `(goal under 50 ms); a bare input ${median(times.peer).toFixed(1)} ms: ratio of medians ours / peer ` +
      `${(median(times.ours) / median(times.peer)).toFixed(2)}`);
  } finally {
    await browser.close();
    await platform.stop();
  }
}, 180_000);
