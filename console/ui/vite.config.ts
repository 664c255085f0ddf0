// Build of the page (console/ui/dist) and its unit tests.
import { readFileSync } from "node:fs";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

// The update channel's address from the console's release settings; empty
// under the development server, which never updates itself.
const release = JSON.parse(readFileSync(new URL("../release.json", import.meta.url), "utf8")) as { channel: string };

export default defineConfig(({ command }) => ({
  plugins: [react()],
  define: { __VOSTRELANE_UPDATE_CHANNEL__: JSON.stringify(command === "build" ? release.channel : "") },
  base: "./",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  test: {
    include: ["src/**/*.test.{ts,tsx}"],
    environment: "happy-dom",
    pool: "threads",
    maxWorkers: 2,
  },
}));
