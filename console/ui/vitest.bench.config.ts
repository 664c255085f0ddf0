// The page's benchmarks (console/ui/bench), run by bench/connected_filter.py: Debian's
// Chromium against a real platform process, as the end-to-end tests run.
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

const here = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  resolve: {
    alias: {
      "playwright-core": `${here}node_modules/playwright-core/index.mjs`,
      "@axe-core/playwright": `${here}node_modules/@axe-core/playwright/dist/index.mjs`,
    },
  },
  test: { include: ["bench/**/*.measure.ts"], environment: "node", pool: "forks", fileParallelism: false },
});
