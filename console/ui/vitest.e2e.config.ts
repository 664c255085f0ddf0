// End-to-end tests of the page: Debian's Chromium against a real platform process.
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

const here = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  root: fileURLToPath(new URL("../../tests/e2e/page", import.meta.url)),
  resolve: {
    alias: {
      "playwright-core": `${here}node_modules/playwright-core/index.mjs`,
      "@axe-core/playwright": `${here}node_modules/@axe-core/playwright/dist/index.mjs`,
    },
  },
  test: {
    include: ["**/*.test.ts"],
    environment: "node",
    pool: "forks",
    fileParallelism: false,
    testTimeout: 120_000, // a backstop for a loaded machine; each wait inside has its own
    hookTimeout: 60_000,
    // A poll waits for the platform's state, which a busy machine reaches later.
    expect: { poll: { timeout: 10_000 } },
  },
});
